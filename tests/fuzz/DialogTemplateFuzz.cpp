// Dialog templates come from resources: any bytes must parse or fail
// cleanly, and whatever parses must write back to the same template.
#include <cstdint>
#include <cstdlib>

#include "dialogs/DialogTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parsed = dlr::user::parseDialogTemplate({data, size});
  if (!parsed) return 0;
  for (const auto& item : parsed->items) (void)dlr::user::itemClassName(item);
  auto again = dlr::user::parseDialogTemplate(dlr::user::buildDialogTemplate(*parsed));
  if (!again || !(*again == *parsed)) std::abort();
  return 0;
}
