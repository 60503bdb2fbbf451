// The dial, its edit box and the link label in a developer's own dialog,
// set up by exactly the code that README.md shows (the test checks that the
// two are the same text): the dial and the edit box follow each other, the
// dialog's handler gets every notice, the link is fitted and hovers, and a
// fast double click on the dial counts as one press.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "own_dialog_test.h"
#include "support/HeadlessTest.h"

// ---- The README's snippet begins here.
#include "anglebox/AngleBox.h"
#include "anglebox/AngleEdit.h"
#include "hyperlink/HyperlinkLabel.h"

class CCompassDlg : public CDialog {
 public:
  CCompassDlg(CWnd* pParent = NULL) : CDialog(IDD_COMPASS, pParent) {}

  double m_dHeading = 0.0;  // follows the dial, from its notices
  int m_nNotices = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COMPASS_LINK, m_link);  // the label, attached here
  }

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();  // runs DoDataExchange

    m_dial.SubclassDlgItem(IDC_COMPASS_DIAL, this);
    m_edit.SubclassDlgItem(IDC_COMPASS_EDIT, this);
    m_dial.SetBuddy(&m_edit);     // the dial writes its angle there
    m_edit.SetAngleBox(&m_dial);  // and typing there turns the dial
    m_dial.SetFillColor(::GetSysColor(COLOR_ACTIVECAPTION));
    m_dial.EnableBox(TRUE);
    m_edit.SetWindowText("30");
    m_dial.SetAngle(30.0, TRUE);

    m_link.SetColors(RGB(0, 0, 255), RGB(128, 0, 128), (COLORREF)-1);
    m_link.SetUrl("https://example.org/compass-help");
    return TRUE;
  }

  // Posted by the dial and by the edit box; wParam is the sender's ID.
  afx_msg LRESULT OnAngleChanged(WPARAM wParam, LPARAM /*lParam*/) {
    ++m_nNotices;
    if (wParam == IDC_COMPASS_DIAL || wParam == IDC_COMPASS_EDIT) m_dHeading = m_dial.GetAngle();
    return 0;
  }
  DECLARE_MESSAGE_MAP()

 private:
  CAngleBox m_dial;
  CAngleEdit m_edit;
  CHyperlinkLabel m_link;
};

BEGIN_MESSAGE_MAP(CCompassDlg, CDialog)
ON_MESSAGE(WM_ANGLE_CHANGED, OnAngleChanged)
END_MESSAGE_MAP()
// ---- The README's snippet ends here.

namespace dlr::test {
namespace {

std::vector<std::string> linesOf(const char* path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines strictly between the first line equal to `begin` and the next
// line equal to `end`; none when either is missing.
std::vector<std::string> between(const std::vector<std::string>& lines, const std::string& begin,
                                 const std::string& end) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != begin) ++i;
  for (++i; i < lines.size(); ++i) {
    if (lines[i] == end) return out;
    out.push_back(lines[i]);
  }
  return {};
}

TEST(OwnDialogReadme, ShowsExactlyTheCodeOfThisTestsDialog) {
  const std::vector<std::string> readme = linesOf(DIALORA_README);
  std::vector<std::string> shown =
      between(readme, "<!-- The body of tests/integration/controls/owndialog/OwnDialogTest.cpp -->", "```");
  ASSERT_FALSE(shown.empty()) << "README.md has no block after the marker";
  ASSERT_EQ(shown.front(), "```cpp");
  shown.erase(shown.begin());
  const std::vector<std::string> code =
      between(linesOf(DIALORA_OWN_DIALOG_SOURCE), "// ---- The README's snippet begins here.",
              "// ---- The README's snippet ends here.");
  ASSERT_GT(code.size(), 30u);
  EXPECT_EQ(shown, code) << "README.md and the test's dialog differ";
  // The example project's dialog is the same text too.
  const std::vector<std::string> example =
      between(linesOf(DIALORA_EXAMPLE_DIALOG), "// ---- The README's snippet begins here.",
              "// ---- The README's snippet ends here.");
  EXPECT_EQ(example, code) << "examples/compass/CompassDlg.h and the test's dialog differ";
}

class OwnDialog : public HeadlessTest {
 protected:
  void TearDown() override {
    host().setIdleHandler(nullptr);
    HeadlessTest::TearDown();
  }
  // Runs the dialog; each step runs once its loop waits for input.
  INT_PTR run(CCompassDlg& dlg, std::vector<std::function<void(HWND)>> steps) {
    std::size_t next = 0;
    host().setIdleHandler([&] {
      if (next >= steps.size() || HasFatalFailure()) return false;
      HWND active = ::GetActiveWindow();
      host().advance(::GetDoubleClickTime() + 1);
      steps[next++](active);
      return true;
    });
    const INT_PTR result = dlg.DoModal();
    EXPECT_EQ(next, steps.size()) << "steps left when the dialog ended";
    return result;
  }
  POINT onScreen(HWND w, int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(w, &p);
    return p;
  }
  static std::string textOf(HWND w) {
    char text[128] = "";
    ::GetWindowTextA(w, text, sizeof text);
    return text;
  }
  CAngleBox* dial(HWND dlg) {
    return dynamic_cast<CAngleBox*>(CWnd::FromHandlePermanent(::GetDlgItem(dlg, IDC_COMPASS_DIAL)));
  }
};

TEST_F(OwnDialog, TheSetUpOfTheReadmeLinksTheDialItsEditBoxAndTheLink) {
  CCompassDlg dlg;
  const INT_PTR result =
      run(dlg, {
                   [&](HWND d) {
                     ASSERT_EQ(d, dlg.m_hWnd);
                     ASSERT_NE(dial(d), nullptr);
                     EXPECT_EQ(dial(d)->GetAngle(), 30);
                     EXPECT_EQ(textOf(::GetDlgItem(d, IDC_COMPASS_EDIT)), "30");
                     EXPECT_EQ(dial(d)->GetFillColor(), ::GetSysColor(COLOR_ACTIVECAPTION));
                     auto* link =
                         dynamic_cast<CHyperlinkLabel*>(CWnd::FromHandlePermanent(::GetDlgItem(d, IDC_COMPASS_LINK)));
                     ASSERT_NE(link, nullptr);
                     EXPECT_STREQ(link->GetUrl(), "https://example.org/compass-help");
                     EXPECT_EQ(link->GetHoverColor(), ::GetSysColor(COLOR_HIGHLIGHT));
                     EXPECT_EQ(textOf(::GetDlgItem(d, IDC_COMPASS_LINK)), "Help on the compass");
                     saveScreen("own_dialog");
                     // A press up and to the right of the dial's centre.
                     RECT c{};
                     ::GetClientRect(::GetDlgItem(d, IDC_COMPASS_DIAL), &c);
                     const POINT p = onScreen(::GetDlgItem(d, IDC_COMPASS_DIAL), c.right / 2 + 20, c.bottom / 2 - 20);
                     dlg.m_nNotices = 0;
                     host().click(p.x, p.y);
                   },
                   [&](HWND d) {
                     EXPECT_EQ(dial(d)->GetAngle(), 45);
                     EXPECT_EQ(textOf(::GetDlgItem(d, IDC_COMPASS_EDIT)), "45");
                     EXPECT_EQ(dlg.m_dHeading, 45);
                     // Press and release, each with the edit box's echo.
                     EXPECT_EQ(dlg.m_nNotices, 4);
                     HWND edit = ::GetDlgItem(d, IDC_COMPASS_EDIT);
                     ::SetFocus(edit);
                     ::SendMessageA(edit, EM_SETSEL, 0, -1);
                     host().typeText("200");
                   },
                   [&](HWND d) {
                     EXPECT_EQ(dial(d)->GetAngle(), 200);
                     EXPECT_EQ(dlg.m_dHeading, 200);
                     // The link hovers: it takes the capture.
                     RECT c{};
                     ::GetClientRect(::GetDlgItem(d, IDC_COMPASS_LINK), &c);
                     const POINT p = onScreen(::GetDlgItem(d, IDC_COMPASS_LINK), 5, c.bottom / 2);
                     host().moveTo(p.x, p.y);
                   },
                   [&](HWND d) {
                     EXPECT_EQ(::GetCapture(), ::GetDlgItem(d, IDC_COMPASS_LINK));
                     host().moveTo(onScreen(d, 2, 2).x, onScreen(d, 2, 2).y);
                   },
                   [&](HWND d) {
                     EXPECT_EQ(::GetCapture(), nullptr);
                     host().key(VK_RETURN);
                   },
               });
  EXPECT_EQ(result, IDOK);
}

// A second press soon after the first, at the same place, is a double click:
// the dial takes it as no press at all.
TEST_F(OwnDialog, AFastDoubleClickOnTheDialIsOnePress) {
  CCompassDlg dlg;
  const INT_PTR result = run(dlg, {
                                      [&](HWND d) {
                                        HWND w = ::GetDlgItem(d, IDC_COMPASS_DIAL);
                                        RECT c{};
                                        ::GetClientRect(w, &c);
                                        const POINT p = onScreen(w, c.right / 2 - 20, c.bottom / 2 - 20);
                                        dlg.m_nNotices = 0;
                                        host().doubleClick(p.x, p.y);
                                      },
                                      [&](HWND d) {
                                        EXPECT_EQ(dial(d)->GetAngle(), 135);
                                        EXPECT_FALSE(dial(d)->IsDragging());
                                        EXPECT_EQ(::GetCapture(), nullptr);
                                        // One press and one release, with their echoes.
                                        EXPECT_EQ(dlg.m_nNotices, 4);
                                        host().key(VK_ESCAPE);
                                      },
                                  });
  EXPECT_EQ(result, IDCANCEL);
}

}  // namespace
}  // namespace dlr::test
