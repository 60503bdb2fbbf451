// The link label on the headless host: a dialog made from the link test
// template, attached to a framework object so that it reflects its
// children's notices and colour requests, and a label class that shows its
// hover state and can stand in for the shell, the registry and the box.
#pragma once

#include <afxwin.h>

#include <functional>
#include <string>
#include <vector>

#include "controls_test.h"
#include "hyperlink/HyperlinkLabel.h"
#include "support/HeadlessTest.h"

namespace dlr::test {

// A label that lets a test see inside and replace its outside calls; an
// operation without a replacement is the label's own.
class CProbeLabel : public CHyperlinkLabel {
 public:
  BOOL over() const { return m_bOverControl; }
  HFONT ownFont() const { return static_cast<HFONT>(m_font.m_hObject); }
  HWND toolTipWindow() const { return m_toolTip.m_hWnd; }
  void setOver(BOOL bOver) { m_bOverControl = bOver; }

  std::function<HINSTANCE(LPCSTR, int)> openUrl;
  std::function<void(int)> reportOpenError;
  std::function<LONG(HKEY, LPCSTR, LPSTR)> queryRegistryKey;
  int paints = 0;
  // While set, the label is not told that it lost the capture: it has to
  // find out by itself.
  bool deafToCaptureChanges = false;

  HINSTANCE OpenUrl(LPCSTR lpszUrl, int nShowCmd) override {
    return openUrl ? openUrl(lpszUrl, nShowCmd) : CHyperlinkLabel::OpenUrl(lpszUrl, nShowCmd);
  }
  void ReportOpenError(int nError) override {
    if (reportOpenError) {
      reportOpenError(nError);
    } else {
      CHyperlinkLabel::ReportOpenError(nError);
    }
  }
  LONG QueryRegistryKey(HKEY hKeyRoot, LPCSTR lpszSubKey, LPSTR lpszResult) override {
    return queryRegistryKey ? queryRegistryKey(hKeyRoot, lpszSubKey, lpszResult)
                            : CHyperlinkLabel::QueryRegistryKey(hKeyRoot, lpszSubKey, lpszResult);
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PAINT) ++paints;
    if (message == WM_CAPTURECHANGED && deafToCaptureChanges) return 0;
    return CHyperlinkLabel::WindowProc(message, wParam, lParam);
  }
};

class LinkLabelTest : public HeadlessTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  HWND item(int id) const { return ::GetDlgItem(dialog.m_hWnd, id); }
  // Attaches a label to a control of the dialog and lets the dialog paint,
  // as it has by the time a person points at it.
  BOOL attach(CHyperlinkLabel& label, int id) {
    const BOOL attached = label.SubclassDlgItem(id, &dialog);
    pump();
    return attached;
  }
  // A static of the dialog made here, at a pixel rectangle of the dialog's
  // client area, with `font` (none for NULL).
  HWND createStatic(int id, DWORD style, const RECT& rect, const char* text, HFONT font);

  // A window's rectangle in its parent's client coordinates.
  static RECT rectInParent(HWND window);
  static std::string textOf(HWND window);
  static LOGFONTA logFontOf(HFONT font);
  // The extent of a text in a font, as the label measures it.
  static SIZE extentOf(HFONT font, const std::string& text);

  // The presented pixels of a window's client area, row by row.
  std::vector<COLORREF> clientPixels(HWND window);
  int countColour(HWND window, COLORREF colour);
  // The longest run of one colour in any row of the client area.
  int longestRun(HWND window, COLORREF colour);
  POINT onScreen(HWND window, int x, int y) const;
  // Writes the dialog as it is on the screen to a PNG in the working
  // directory (the test's build directory).
  bool saveDialog(const std::string& file);
  // Moves the pointer to a client point of a window and pumps.
  void moveTo(HWND window, int x, int y);

  // Runs `look` when the next modal loop waits for input (a message box),
  // then presses Enter in it.
  void whenBoxIsUp(std::function<void(HWND box)> look);
  // The texts of a box's children, in order.
  static std::vector<std::string> childTexts(HWND box);

  CWnd dialog;
};

// The font the template gives its controls: 10 points of "MS Sans Serif".
HFONT dialogFont(HWND dialog);

}  // namespace dlr::test
