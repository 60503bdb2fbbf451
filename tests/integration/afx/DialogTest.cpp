// CDialog on the headless system, from the test resources: the modal run,
// its owner, the initial control data, data exchange and the modal loop.
#include <string>
#include <vector>

#include "AfxTest.h"
#include "support/MessageRecorder.h"

namespace afxtest {
namespace {

using dlr::test::MessageRecorder;

// Runs dialogs modally on simulated input and checks what closing, setup, failure and nesting
// leave behind. DoModal returns only when the dialog has ended, so the tests first set the hooks
// of CTestDlg and queue, with whenIdle, the key or click that will close it; one queued action
// runs each time a loop waits for input. While it is up, the dialog notes its handlers in events
// and copies its handles, and the test reads these afterwards. This command, posted to a dialog,
// starts a nested one from inside a message handler.
constexpr UINT kRunInner = 5000;

// Records what PreTranslateMessage is offered; swallows Esc when asked.
class CTranslateProbe : public CWnd {
 public:
  // Not owned, and used without a null check: it must be set before a key message reaches this
  // window.
  std::vector<UINT>* pSeen = nullptr;
  bool swallowEscape = false;

  // Notes the key before deciding, so a swallowed Esc is recorded too. TRUE ends the message's
  // way: neither the parents nor the window procedure get it.
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->hwnd == m_hWnd && pMsg->message == WM_KEYDOWN) {
      pSeen->push_back(static_cast<UINT>(pMsg->wParam));
      if (swallowEscape && pMsg->wParam == VK_ESCAPE) return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
  }
};

// Counts how often a window is attached, to tell a first data exchange from later ones.
class CLabelProbe : public CStatic {
 public:
  int subclassed = 0;

 protected:
  void PreSubclassWindow() override { ++subclassed; }
};

class CTestDlg : public CDialog {
 public:
  explicit CTestDlg(UINT nIDTemplate = IDD_AFX_CONTROLS, CWnd* pParent = NULL) : CDialog(nIDTemplate, pParent) {}

  std::vector<std::string> events;
  HWND hwndAtInit = nullptr;
  HWND ownerAtInit = nullptr;
  BOOL ownerEnabledAtInit = TRUE;
  int comboBefore = -1;
  std::vector<std::string> comboItems;
  int labelId = 0;         // exchanged with DDX_Control when set
  bool keepFocus = false;  // onInit set the focus itself
  CLabelProbe m_label;
  std::function<void(CTestDlg&)> onInit;
  std::function<void(CTestDlg&)> onInner;
  std::vector<UINT> keysSeenByDialog;

  // There is no check of the target window: keys meant for a child control are noted as well, if
  // the child let them through.
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_KEYDOWN) keysSeenByDialog.push_back(static_cast<UINT>(pMsg->wParam));
    return CDialog::PreTranslateMessage(pMsg);
  }

 protected:
  BOOL OnInitDialog() override {
    events.push_back("init");
    hwndAtInit = m_hWnd;
    ownerAtInit = ::GetWindow(m_hWnd, GW_OWNER);
    ownerEnabledAtInit = ownerAtInit != nullptr && ::IsWindowEnabled(ownerAtInit);
    // Counted before the base class runs, because the base call is what loads the initial data.
    comboBefore = static_cast<int>(::SendDlgItemMessageA(m_hWnd, IDC_AFX_COMBO, CB_GETCOUNT, 0, 0));
    BOOL result = CDialog::OnInitDialog();
    events.push_back(result ? "base done" : "base failed");
    CComboBox combo;
    if (combo.Attach(::GetDlgItem(m_hWnd, IDC_AFX_COMBO))) {
      for (int i = 0; i < combo.GetCount(); ++i) {
        CString item;
        combo.GetLBText(i, item);
        comboItems.emplace_back(item);
      }
      // The combo box belongs to the dialog; without this, the local object's destructor would
      // destroy the control.
      combo.Detach();
    }
    if (onInit) onInit(*this);
    // FALSE tells the dialog manager to leave the focus where onInit put it; TRUE would let it
    // move the focus to its default control.
    return keepFocus ? FALSE : result;
  }
  void DoDataExchange(CDataExchange* pDX) override {
    events.push_back(pDX->m_bSaveAndValidate ? "save" : "load");
    if (labelId != 0) DDX_Control(pDX, labelId, m_label);
  }
  void OnOK() override {
    events.push_back("ok");
    CDialog::OnOK();
  }
  void OnCancel() override {
    events.push_back("cancel");
    CDialog::OnCancel();
  }
  // onInner may block in another DoModal, so this handler can still be running while the nested
  // loop handles messages.
  afx_msg void OnRunInner() {
    events.push_back("inner");
    if (onInner) onInner(*this);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDlg, CDialog)
ON_COMMAND(kRunInner, OnRunInner)
END_MESSAGE_MAP()

class DialogTest : public AfxTest {};

TEST_F(DialogTest, DoModalGivesTheResultOfHowTheDialogWasClosed) {
  struct Case {
    const char* how;
    std::function<void(HWND)> close;
    INT_PTR result;
    const char* handler;
  } cases[] = {
      {"Enter", [this](HWND) { host().key(VK_RETURN); }, IDOK, "ok"},
      {"Esc", [this](HWND) { host().key(VK_ESCAPE); }, IDCANCEL, "cancel"},
      {"Cancel button", [this](HWND dlg) { clickControl(dlg, IDCANCEL); }, IDCANCEL, "cancel"},
      {"OK button", [this](HWND dlg) { clickControl(dlg, IDOK); }, IDOK, "ok"},
  };
  for (const Case& c : cases) {
    CTestDlg dlg;
    // The window does not exist yet when this is queued: the reference to dlg lets the action read
    // the handle once DoModal has made it.
    whenIdle([&] { c.close(dlg.m_hWnd); });
    EXPECT_EQ(dlg.DoModal(), c.result) << c.how;
    EXPECT_NE(std::find(dlg.events.begin(), dlg.events.end(), c.handler), dlg.events.end()) << c.how;
    // The window is gone and the object let go of it.
    EXPECT_EQ(dlg.m_hWnd, nullptr) << c.how;
    EXPECT_FALSE(::IsWindow(dlg.hwndAtInit)) << c.how;
  }
}

TEST_F(DialogTest, EndDialogInOnInitDialogEndsItBeforeTheLoop) {
  CTestDlg dlg;
  dlg.onInit = [](CTestDlg& d) { d.EndDialog(77); };
  // Does nothing itself; it is there to be counted. Had the loop waited even once, idleActionsRun
  // would be 1.
  whenIdle([] {});
  EXPECT_EQ(dlg.DoModal(), 77);
  EXPECT_EQ(idleActionsRun(), 0);
  EXPECT_FALSE(::IsWindow(dlg.hwndAtInit));
}

TEST_F(DialogTest, DoModalGivesMinusOneForADialogThatCannotBeMade) {
  CWinApp app("Framework test");
  MessageRecorder rec;
  CWnd mainWnd;
  ASSERT_TRUE(mainWnd.SubclassWindow(rec.create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100)));
  // Gives the dialogs below an owner to disable, so that the loop can check it is enabled again
  // after each failure.
  app.m_pMainWnd = &mainWnd;

  struct Case {
    const char* name;
    UINT id;
  } cases[] = {
      {"no such template", 9999},
      {"not a template", IDD_AFX_BROKEN},
      {"broken initial data", IDD_AFX_BAD_INIT},
  };
  for (const Case& c : cases) {
    CTestDlg dlg(c.id);
    EXPECT_EQ(dlg.DoModal(), -1) << c.name;
    EXPECT_EQ(dlg.m_hWnd, nullptr) << c.name;
    EXPECT_TRUE(mainWnd.IsWindowEnabled()) << c.name;  // the owner comes back
  }

  // A control that DDX_Control cannot find fails the exchange.
  CTestDlg missing;
  // No control has this ID. The window is made and OnInitDialog starts, so this failure comes
  // later than those above and leaves "base failed" in the journal.
  missing.labelId = 4321;
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_NE(std::find(missing.events.begin(), missing.events.end(), "base failed"), missing.events.end());

  // A template in memory that the dialog manager refuses.
  const WORD garbage[16] = {0xFFFF, 0x1234};
  CDialog indirect;
  ASSERT_TRUE(indirect.InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(garbage)));
  EXPECT_EQ(indirect.DoModal(), -1);
  // No dialog got as far as waiting for input, neither the ones from resources nor the one from
  // memory.
  EXPECT_EQ(idleActionsRun(), 0);
}

TEST_F(DialogTest, TheOwnerIsTheParentOrElseTheMainWindowAndIsDisabledMeanwhile) {
  CWinApp app("Framework test");
  MessageRecorder rec;
  CWnd mainWnd;
  CWnd parentWnd;
  ASSERT_TRUE(mainWnd.SubclassWindow(rec.create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100)));
  ASSERT_TRUE(parentWnd.SubclassWindow(rec.create(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100)));
  HWND childOfParent = rec.create(WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, parentWnd.m_hWnd, 9);
  app.m_pMainWnd = &mainWnd;

  CTestDlg toMain;
  whenIdle([this] { host().key(VK_RETURN); });
  EXPECT_EQ(toMain.DoModal(), IDOK);
  EXPECT_EQ(toMain.ownerAtInit, mainWnd.m_hWnd);
  // Already disabled when OnInitDialog runs. The flag is also false without an owner, so the check
  // of the handle above has to hold too.
  EXPECT_FALSE(toMain.ownerEnabledAtInit);
  EXPECT_TRUE(mainWnd.IsWindowEnabled());

  CTestDlg toParent(IDD_AFX_CONTROLS, &parentWnd);
  whenIdle([this] { host().key(VK_RETURN); });
  EXPECT_EQ(toParent.DoModal(), IDOK);
  EXPECT_EQ(toParent.ownerAtInit, parentWnd.m_hWnd);
  EXPECT_FALSE(toParent.ownerEnabledAtInit);
  // Only the given parent is disabled for this run, but both windows must be usable at the end.
  EXPECT_TRUE(mainWnd.IsWindowEnabled());
  EXPECT_TRUE(parentWnd.IsWindowEnabled());

  // A popup cannot be owned by a child: its top-level window owns it.
  CTestDlg toChild(IDD_AFX_CONTROLS, CWnd::FromHandle(childOfParent));
  whenIdle([this] { host().key(VK_RETURN); });
  EXPECT_EQ(toChild.DoModal(), IDOK);
  EXPECT_EQ(toChild.ownerAtInit, parentWnd.m_hWnd);

  // The main window itself has no owner.
  CTestDlg mainDlg;
  // The dialog is made the main window before it has a window, so the usual fallback would make it
  // its own owner.
  app.m_pMainWnd = &mainDlg;
  whenIdle([this] { host().key(VK_RETURN); });
  EXPECT_EQ(mainDlg.DoModal(), IDOK);
  EXPECT_EQ(mainDlg.ownerAtInit, nullptr);
  // Its window's end ends the application's hold on it.
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(DialogTest, InitialDataFillsTheComboBoxBeforeTheDerivedBodyGoesOn) {
  CTestDlg dlg;
  whenIdle([this] { host().key(VK_ESCAPE); });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // Zero before the base call and eight items after it: the derived code that follows that call
  // can rely on the filled list.
  EXPECT_EQ(dlg.comboBefore, 0);
  EXPECT_EQ(dlg.comboItems, (std::vector<std::string>{"45", "90", "135", "180", "225", "270", "315", "360"}));
  // The exchange runs inside the base class's initialisation.
  EXPECT_EQ(dlg.events, (std::vector<std::string>{"init", "load", "base done", "cancel"}));
}

TEST_F(DialogTest, DdxControlAttachesOnTheFirstExchangeOnly) {
  CTestDlg dlg;
  dlg.labelId = IDC_AFX_LABEL;
  HWND labelAtInit = nullptr;
  // Runs after the base class's exchange, so the label should already be attached here.
  dlg.onInit = [&](CTestDlg& d) {
    labelAtInit = d.m_label.m_hWnd;
    EXPECT_EQ(d.m_label.m_hWnd, ::GetDlgItem(d.m_hWnd, IDC_AFX_LABEL));
    EXPECT_EQ(CWnd::FromHandlePermanent(labelAtInit), &d.m_label);
    // A second exchange finds it attached and changes nothing.
    EXPECT_TRUE(d.UpdateData(FALSE));
    EXPECT_EQ(d.m_label.m_hWnd, labelAtInit);
  };
  whenIdle([this] { host().key(VK_RETURN); });
  EXPECT_EQ(dlg.DoModal(), IDOK);  // OnOK exchanges once more
  ASSERT_NE(labelAtInit, nullptr);
  // One attachment over three exchanges: in the base initialisation, in UpdateData above and in
  // OnOK.
  EXPECT_EQ(dlg.m_label.subclassed, 1);
  // The second "load" is the UpdateData call in onInit. "ok" comes before "save" because OnOK
  // writes its entry before the base class exchanges the data.
  EXPECT_EQ(dlg.events, (std::vector<std::string>{"init", "load", "base done", "load", "ok", "save"}));
  // The control went with the dialog's window and let go of its object.
  EXPECT_EQ(dlg.m_label.m_hWnd, nullptr);
}

TEST_F(DialogTest, TheModalLoopOffersMessagesToTheTargetAndItsParentsFirst) {
  CTestDlg dlg;
  CTranslateProbe edit;
  std::vector<UINT> seenByEdit;
  edit.pSeen = &seenByEdit;
  edit.swallowEscape = true;
  // Without it the dialog manager would set the focus after onInit, and the keys might not go to
  // the edit box.
  dlg.keepFocus = true;
  dlg.onInit = [&](CTestDlg& d) {
    ASSERT_TRUE(edit.SubclassDlgItem(IDC_AFX_EDIT, &d));
    edit.SetFocus();
  };
  // Esc goes to the edit box, which takes it: the dialog stays. Then Enter.
  whenIdle([this] { host().key(VK_ESCAPE); });
  // A separate action, so Enter is pressed only when the loop waits again after Esc has been
  // handled.
  whenIdle([this] { host().key(VK_RETURN); });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(seenByEdit, (std::vector<UINT>{VK_ESCAPE, VK_RETURN}));
  // The dialog saw only what the edit box let through.
  EXPECT_EQ(dlg.keysSeenByDialog, std::vector<UINT>{VK_RETURN});
  EXPECT_EQ(std::count(dlg.events.begin(), dlg.events.end(), "cancel"), 0);
  EXPECT_EQ(edit.m_hWnd, nullptr);
}

TEST_F(DialogTest, AQuitEndsTheLoopAndIsPostedAgain) {
  CTestDlg dlg;
  dlg.onInit = [](CTestDlg&) { ::PostQuitMessage(3); };
  // No action is queued: the quit message alone ends the loop, and -1 sets it apart from a result
  // given to EndDialog.
  EXPECT_EQ(dlg.DoModal(), -1);
  MSG msg{};
  // The modal loop took the message off the queue, so finding it here with its code 3 shows that
  // it was put back for the loop outside.
  ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(DialogTest, TemporaryObjectsGoWhenTheLoopGoesIdle) {
  MessageRecorder rec;
  HWND inside = rec.create(WS_POPUP, 0, 0, 10, 10);
  HWND outside = rec.create(WS_POPUP, 0, 0, 10, 10);
  // Made outside any message handling: it outlives the dialog's loop.
  CWnd* outer = CWnd::FromHandle(outside);
  CTestDlg dlg;
  // FromHandle makes the temporary object during a message's handling, inside the dialog's run, so
  // it may go at the next idle time.
  dlg.onInit = [&](CTestDlg&) { ASSERT_NE(CWnd::FromHandle(inside), nullptr); };
  bool goneAtIdle = false;
  whenIdle([&] {
    // Looks the handle up without making an object, as FromHandle would. It must come before
    // Enter, which ends the dialog.
    goneAtIdle = framework().windows().temporary(inside) == nullptr;
    host().key(VK_RETURN);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(goneAtIdle);
  EXPECT_EQ(framework().windows().temporary(outside), outer);
  EXPECT_EQ(outer->m_hWnd, outside);
}

TEST_F(DialogTest, ANestedDialogKeepsTheTemporaryObjectsOfTheHandlerThatRunsIt) {
  CWinApp app("Framework test");
  MessageRecorder rec;
  HWND other = rec.create(WS_POPUP, 0, 0, 10, 10);
  CTestDlg outer;
  // The inner dialog is given no parent, so it takes the main window, here the outer dialog, as
  // its owner.
  app.m_pMainWnd = &outer;
  CTestDlg inner(IDD_AFX_HIDDEN);
  bool innerShown = false;
  bool outerDisabled = false;
  CWnd* heldAcross = nullptr;
  outer.onInner = [&](CTestDlg& d) {
    // Taken inside the outer dialog's handler and used again after the inner DoModal, across that
    // loop's idle clean-up.
    heldAcross = CWnd::FromHandle(other);
    EXPECT_EQ(inner.DoModal(), IDOK);
    EXPECT_EQ(inner.ownerAtInit, d.m_hWnd);
    // Still the same live wrapper after the inner loop's idle times.
    EXPECT_EQ(framework().windows().temporary(other), heldAcross);
    EXPECT_EQ(heldAcross->m_hWnd, other);
    // Ends the outer dialog from its own handler; no third action is queued to close it.
    d.EndDialog(IDOK);
  };
  // Posted, not sent: sending would run the inner dialog's whole loop inside this idle action.
  whenIdle([&] { outer.PostMessage(WM_COMMAND, kRunInner); });
  whenIdle([&] {
    // The template is hidden: the modal loop shows it once idle.
    innerShown = inner.IsWindowVisible() != FALSE;
    // Both states are read before Enter closes the inner dialog and enables the outer one again.
    outerDisabled = !outer.IsWindowEnabled();
    host().key(VK_RETURN);
  });
  EXPECT_EQ(outer.DoModal(), IDOK);
  EXPECT_TRUE(innerShown);
  EXPECT_TRUE(outerDisabled);
  EXPECT_NE(std::find(outer.events.begin(), outer.events.end(), "inner"), outer.events.end());
}

}  // namespace
}  // namespace afxtest
