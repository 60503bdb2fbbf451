/*
 * Hands out and swaps the GIO loader held in the running system's shell slot; without that state,
 * lookups give null and replacements are dropped.
 */
#include "ShellState.h"

#include "dlr/shell/Shell.h"

namespace dlr::shell {

std::unique_ptr<AreaState> makeState() { return std::make_unique<ShellState>(); }

GioLibrary* currentGio() {
  ShellState* state = currentState<ShellState>(Area::Shell);
  return state ? &state->gio() : nullptr;
}

void replaceGio(std::unique_ptr<GioLibrary> gio) {
  if (ShellState* state = currentState<ShellState>(Area::Shell)) state->replaceGio(std::move(gio));
}

}  // namespace dlr::shell
