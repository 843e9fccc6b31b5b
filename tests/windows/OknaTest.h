// The fixture of the tests of the plugin's windows as real Win32 windows: a test host window
// as the application's owner, the result list driven like an action drives it, and a player
// that reads and presses the windows with window messages only, from a timer inside the
// windows' own message loops.
#pragma once

#include "actions/frAkceList.h"
#include "actions/plgAkce.h"
#include "forms/plgEdit.h"
#include "host/plgMain.h"
#include "i18n/plgHlasky.h"
#include "install/plgAlter.h"
#include "install/plgAutoImp.h"
#include "install/plgInstalace.h"
#include "support/RecordingZalmor.h"
#include "ui/controls/uiCheck.h"
#include "ui/controls/uiEdit.h"
#include "ui/controls/uiForm.h"
#include "ui/controls/uiPageControl.h"
#include "ui/controls/uiPanel.h"
#include "ui/controls/uiTreeView.h"
#include "ui/plgUI.h"
#include "win/uiWin32.h"

#include "../../sim/bridge/uiAutomat.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <commctrl.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace okna {

using namespace automat;
using plg::TAkceList;
using testing::ElementsAre;
using testing::HasSubstr;

inline constexpr int kLhuta = 20000; // ms, deadline of every wait

// The visible top-level window of the thread whose caption starts with `zacatek`.
HWND OknoSTitulkem(const std::string& zacatek);

class OknaTest : public testing::Test {
protected:
  void SetUp() override {
    plg::ui::InstalujWin32Toolkit();
    hostitel_ = CreateWindowExW(0, L"STATIC", L"Zalmor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hostitel_, nullptr);
    plg::plgModul().Aplikace.Handle = reinterpret_cast<std::intptr_t>(hostitel_);
    plg::plgModul().Aplikace.DefaultFont = {"MS Sans Serif", -11, 1};
    TAkceList::ZapomenVelikostOkna();
  }
  void TearDown() override {
    plg::plgModul().Aplikace.Handle = 0;
    DestroyWindow(hostitel_);
  }

  std::unique_ptr<TAkceList> Seznam(bool* stop) {
    auto list = TAkceList::CreateAkce("Export EDI", {"Doklad", 100, "Popis", 300}, 0, 3, stop);
    okno_ = plg::ui::OknoFormulare(*list);
    seznam_ = Potomek(okno_, "SysListView32");
    stav_ = Potomek(okno_, "msctls_statusbar32");
    progres_ = Potomek(okno_, "msctls_progress32");
    return list;
  }

  HWND hostitel_ = nullptr;
  HWND okno_ = nullptr;
  HWND seznam_ = nullptr;
  HWND stav_ = nullptr;
  HWND progres_ = nullptr;
};

// Rows, cells, counters and progress as the user sees them; the host's window is disabled

} // namespace okna
