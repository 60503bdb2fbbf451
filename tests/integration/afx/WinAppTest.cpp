// CWinApp and the framework's entry: InitInstance, the application's name,
// its main window, message boxes and the help command.
#include <functional>
#include <string>

#include "AfxTest.h"
#include "support/MessageRecorder.h"

namespace afxtest {
namespace {

using dlr::test::MessageRecorder;

class CTestApp : public CWinApp {
 public:
  explicit CTestApp(LPCSTR lpszAppName = NULL) : CWinApp(lpszAppName) {}

  int initCalls = 0;
  int helpCommands = 0;
  std::function<BOOL(CTestApp&)> init;

  BOOL InitInstance() override {
    ++initCalls;
    return init ? init(*this) : FALSE;
  }

 protected:
  afx_msg void OnHelpCommand() { ++helpCommands; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_HELP, OnHelpCommand)
END_MESSAGE_MAP()

// The program's own form: the framework's help handler.
class CPlainHelpApp : public CWinApp {
 public:
  CPlainHelpApp() : CWinApp(NULL) {}
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPlainHelpApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

class WinAppTest : public AfxTest {};

TEST_F(WinAppTest, AfxWinMainEndsTheProgramWhenInitInstanceReturnsFalse) {
  CTestApp app;
  INT_PTR dialogResult = 0;
  CWinApp* appSeen = nullptr;
  CWnd* mainSeen = nullptr;
  app.init = [&](CTestApp& a) {
    CDialog dlg(IDD_AFX_CONTROLS);
    a.m_pMainWnd = &dlg;
    appSeen = AfxGetApp();
    mainSeen = AfxGetMainWnd();
    whenIdle([this] { host().key(VK_RETURN); });
    dialogResult = dlg.DoModal();
    return FALSE;
  };
  EXPECT_EQ(AfxWinMain(), 0);
  EXPECT_EQ(app.initCalls, 1);
  EXPECT_EQ(dialogResult, IDOK);
  EXPECT_EQ(appSeen, &app);
  ASSERT_NE(mainSeen, nullptr);
  // The main window went with the dialog, and the application with it.
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(AfxGetMainWnd(), nullptr);
  MSG msg{};
  EXPECT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(WinAppTest, TheNameIsTheExecutablesUnlessOneIsGiven) {
  {
    CTestApp app;
    EXPECT_EQ(app.m_pszAppName, nullptr);
    AfxWinMain();
    ASSERT_NE(app.m_pszAppName, nullptr);
    EXPECT_STREQ(app.m_pszAppName, "integration_afx");
    EXPECT_STREQ(app.m_pszExeName, "integration_afx");
    EXPECT_STREQ(AfxGetAppName(), "integration_afx");
    EXPECT_EQ(app.m_hInstance, ::GetModuleHandleA(nullptr));
  }
  CTestApp named("Given Name");
  AfxWinMain();
  EXPECT_STREQ(named.m_pszAppName, "Given Name");
  EXPECT_STREQ(named.m_pszExeName, "integration_afx");
}

TEST_F(WinAppTest, RunLoopsUntilTheQuitAndGivesItsCode) {
  CTestApp app;
  MessageRecorder rec;
  CWnd mainWnd;
  app.init = [&](CTestApp& a) {
    if (!mainWnd.SubclassWindow(rec.create(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50))) return FALSE;
    a.m_pMainWnd = &mainWnd;
    return TRUE;
  };
  whenIdle([] { ::PostQuitMessage(5); });
  EXPECT_EQ(AfxWinMain(), 5);
  EXPECT_EQ(idleActionsRun(), 1);

  // Without a main window nothing could end the loop: it ends at once.
  CTestApp bare;
  bare.init = [](CTestApp&) { return TRUE; };
  EXPECT_EQ(AfxWinMain(), 0);
}

TEST_F(WinAppTest, AfxWinMainNeedsAnApplicationObject) { EXPECT_EQ(AfxWinMain(), -1); }

TEST_F(WinAppTest, HelpFromTheMainDialogReachesTheApplication) {
  CTestApp app;
  CDialog dlg(IDD_AFX_CONTROLS);
  app.m_pMainWnd = &dlg;
  whenIdle([&] {
    dlg.SendMessage(WM_COMMAND, ID_HELP);
    HELPINFO info{};
    info.cbSize = sizeof info;
    dlg.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    // Control IDs are not commands for the application.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_AFX_LABEL, 0));
    host().key(VK_RETURN);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(app.helpCommands, 2);
  // The main window's end asked the application to end.
  MSG quit{};
  EXPECT_TRUE(::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));

  // The program's own form reaches the framework's handler, which shows
  // nothing: the dialog stays as it is.
  CPlainHelpApp plain;
  CDialog main2(IDD_AFX_CONTROLS);
  plain.m_pMainWnd = &main2;
  bool stillThere = false;
  whenIdle([&] {
    main2.SendMessage(WM_COMMAND, ID_HELP);
    stillThere = main2.IsWindowVisible() && main2.IsWindowEnabled();
    host().key(VK_ESCAPE);
  });
  EXPECT_EQ(main2.DoModal(), IDCANCEL);
  EXPECT_TRUE(stillThere);
}

TEST_F(WinAppTest, AfxMessageBoxIsOwnedByTheMainWindowAndNamedAfterTheApplication) {
  CTestApp app("Dialora Test");
  MessageRecorder rec;
  CWnd mainWnd;
  ASSERT_TRUE(mainWnd.SubclassWindow(rec.create(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200)));
  app.m_pMainWnd = &mainWnd;
  std::string caption;
  HWND owner = nullptr;
  whenIdle([&] {
    HWND box = ::GetActiveWindow();
    char text[64] = "";
    ::GetWindowTextA(box, text, sizeof text);
    caption = text;
    owner = ::GetWindow(box, GW_OWNER);
    host().key(VK_RETURN);
  });
  EXPECT_EQ(AfxMessageBox("Unable to open hyperlink:\n\nreason", MB_ICONEXCLAMATION), IDOK);
  EXPECT_EQ(caption, "Dialora Test");
  EXPECT_EQ(owner, mainWnd.m_hWnd);
}

// Outside any running system every call fails the way its system call does.
TEST(WithoutASystem, FrameworkCallsFailCleanly) {
  EXPECT_EQ(AfxWinMain(), -1);
  EXPECT_EQ(CWnd::FromHandle(reinterpret_cast<HWND>(0x1234)), nullptr);
  CWnd wnd;
  EXPECT_FALSE(wnd.Attach(reinterpret_cast<HWND>(0x1234)));
  CDialog dlg(IDD_AFX_CONTROLS);
  EXPECT_EQ(dlg.DoModal(), -1);
  CPen pen(PS_SOLID, 1, RGB(1, 2, 3));
  EXPECT_EQ(pen.m_hObject, nullptr);
  CString s;
  EXPECT_FALSE(s.LoadString(IDS_AFX_SHORT));
  EXPECT_TRUE(s.IsEmpty());
}

}  // namespace
}  // namespace afxtest
