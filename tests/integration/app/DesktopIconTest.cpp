// The icon the desktop gets for the main dialog's window (_NET_WM_ICON on
// the X server): the program's icon at 16, 32 and 48 pixels, the first two
// the icon group's own images.
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <vector>

#include "DialoraFixture.h"
#include "EmbeddedResources.h"
#include "IconResource.h"
#include "ResFile.h"

namespace dialora_test {
namespace {

// The images of icon group 128 as the resources hold them.
std::vector<dlr::kernel::IconImage> groupImages() {
  const std::span<const std::uint8_t> bytes = dlr_embedded_resources();
  const auto file = dlr::kernel::parseResFile(bytes);
  auto find = [&](int type, int id) -> std::optional<std::span<const std::uint8_t>> {
    for (const auto& e : file.entries)
      if (e.type.isOrdinal && e.name.isOrdinal && e.type.ordinal == type && e.name.ordinal == id)
        return bytes.subspan(e.dataOffset, e.dataSize);
    return std::nullopt;
  };
  std::vector<dlr::kernel::IconImage> images;
  const auto group = find(14, IDR_MAINICON);
  if (!group) return images;
  const auto entries = dlr::kernel::parseIconGroup(*group, false);
  if (!entries) return images;
  for (const auto& entry : *entries)
    if (const auto image = find(3, entry.id))
      if (auto decoded = dlr::kernel::decodeIconImage(*image, false)) images.push_back(std::move(*decoded));
  return images;
}

TEST_F(DialoraTest, DesktopGetsTheIconAtSixteenThirtyTwoAndFortyEight) {
  const std::vector<dlr::kernel::IconImage> group = groupImages();
  ASSERT_EQ(group.size(), 2u);
  auto groupImage = [&](int size) -> const dlr::kernel::IconImage* {
    for (const auto& i : group)
      if (i.width == size) return &i;
    return nullptr;
  };
  std::vector<dlr::host::Image> icons;
  step([&] {
    // The dialog's window is the one top-level surface on the screen.
    for (dlr::host::SurfaceId id : host().zOrder()) {
      const auto* surface = host().surface(id);
      if (surface && surface->visible && surface->kind == dlr::host::SurfaceKind::TopLevel) icons = surface->icons;
    }
  });
  step([&] { host().key(VK_ESCAPE); });
  ASSERT_EQ(runDialog(), IDCANCEL);

  struct Case {
    int size;
    int from;  // the group image it shows, scaled when the sizes differ
  } cases[] = {{16, 16}, {32, 32}, {48, 32}};
  ASSERT_EQ(icons.size(), std::size(cases));
  for (std::size_t i = 0; i < icons.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.size);
    const dlr::host::Image& got = icons[i];
    ASSERT_EQ(got.width, c.size);
    ASSERT_EQ(got.height, c.size);
    const dlr::kernel::IconImage* source = groupImage(c.from);
    ASSERT_NE(source, nullptr);
    const dlr::kernel::IconImage want =
        c.size == c.from ? *source : dlr::kernel::scaleIconImage(*source, c.size, c.size);
    int differing = 0;
    for (std::size_t p = 0; p < got.argb.size(); ++p)
      differing += got.argb[p] != (0xFF000000u | (want.color[p] & 0xFFFFFF));
    EXPECT_EQ(differing, 0) << "opaque, the group's pixels";
  }
}

}  // namespace
}  // namespace dialora_test
