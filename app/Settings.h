// Settings of the program that are neither resources nor user input.
#pragma once

namespace dialora::settings {

// The page that offers newer versions and other free source code; the main
// dialog's link opens it.
inline constexpr char kUpdatesPageUrl[] = "https://dialora.example.org/";

}  // namespace dialora::settings
