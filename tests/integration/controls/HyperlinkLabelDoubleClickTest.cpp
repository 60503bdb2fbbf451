// A fast second click on the link is a double click: the label opens its
// target once, not twice; two clicks further apart open it twice.
#include <string>

#include "HyperlinkLabelFixture.h"

namespace dlr::test {
namespace {

TEST_F(LinkLabelTest, AFastDoubleClickOpensTheTargetOnce) {
  CProbeLabel label;
  int opens = 0;
  label.openUrl = [&](LPCSTR, int) {
    ++opens;
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(33));
  };
  ASSERT_TRUE(attach(label, IDC_LINK_MAIN));
  const POINT p = onScreen(item(IDC_LINK_MAIN), 4, 4);

  host().doubleClick(p.x, p.y);
  pump();
  EXPECT_EQ(opens, 1) << "the second press of a double click opens nothing";

  host().advance(::GetDoubleClickTime() + 1);
  host().click(p.x, p.y);
  pump();
  host().advance(::GetDoubleClickTime() + 1);
  host().click(p.x, p.y);
  pump();
  EXPECT_EQ(opens, 3) << "clicks further apart than a double click open each time";
}

}  // namespace
}  // namespace dlr::test
