# cmake -DBUILD=<build dir> -DOUT=<scratch dir> -DVERSION=<version> -P DevDebTest.cmake
# Packs the build with CPack and checks the two Debian packages apart:
# dialora-dev holds the headers, libraries, CMake and pkg-config files and
# depends on the same version of dialora; dialora holds none of them; no
# internal header is in either.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND cpack -G DEB --config ${BUILD}/CPackConfig.cmake -B ${OUT}
  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${log}")
endif()

set(failures "")
# expect(<message> <condition...>)
function(expect message)
  if(NOT (${ARGN}))
    set(failures "${failures}\n  ${message}" PARENT_SCOPE)
  endif()
endfunction()

# A Debian revision may follow the version.
file(GLOB dev ${OUT}/dialora-dev_${VERSION}*_*.deb)
file(GLOB program ${OUT}/dialora_${VERSION}*_*.deb)
if(NOT dev OR NOT program)
  message(FATAL_ERROR "cpack made no dialora and dialora-dev packages of ${VERSION}:\n${log}")
endif()

execute_process(COMMAND dpkg-deb -f ${program} Version OUTPUT_VARIABLE program_version OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND dpkg-deb -f ${dev} Package Depends Section OUTPUT_VARIABLE fields)
string(FIND "${fields}" "Package: dialora-dev\n" at)
expect("the package is not named dialora-dev:\n${fields}" at GREATER -1)
string(FIND "${fields}" "dialora (= ${program_version})" at)
expect("dialora-dev does not depend on dialora (= ${program_version}):\n${fields}" at GREATER -1)
string(FIND "${fields}" "Section: libdevel" at)
expect("dialora-dev is not in libdevel:\n${fields}" at GREATER -1)

execute_process(COMMAND dpkg-deb -c ${dev} OUTPUT_VARIABLE dev_files)
foreach(file include/dialora/windows.h include/dialora/afxwin.h include/dialora/winres.h
        include/dialora/controls/anglebox/AngleBox.h include/dialora/controls/hyperlink/HyperlinkLabel.h
        include/dialora/headless/HeadlessScreen.h cmake/Dialora/DialoraConfig.cmake
        cmake/Dialora/DialoraConfigVersion.cmake cmake/Dialora/DialoraTargets.cmake pkgconfig/dialora.pc
        libdialora.a libdialora-x11.a libdialora-controls.a libdialora-headless.a share/doc/dialora-dev/copyright)
  string(FIND "${dev_files}" "/${file}\n" at)
  expect("dialora-dev lacks ${file}" at GREATER -1)
endforeach()
foreach(internal "/dlr/" "/host/" "/support/" "Host.h" "System.h" "LinkCommand.h")
  string(FIND "${dev_files}" "${internal}" at)
  expect("dialora-dev holds an internal file (${internal})" at EQUAL -1)
endforeach()

execute_process(COMMAND dpkg-deb -c ${program} OUTPUT_VARIABLE program_files)
foreach(file usr/bin/dialora share/dialora/windows/winhlp32.exe)
  string(FIND "${program_files}" "/${file}\n" at)
  expect("dialora lacks ${file}" at GREATER -1)
endforeach()
foreach(dev_file "/include/" ".a\n" "/cmake/" "/pkgconfig/")
  string(FIND "${program_files}" "${dev_file}" at)
  expect("dialora holds a developer file (${dev_file})" at EQUAL -1)
endforeach()

if(failures)
  message(FATAL_ERROR "The Debian packages:${failures}")
endif()
file(REMOVE_RECURSE ${OUT})
