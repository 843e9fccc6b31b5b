/*
 * Tests the toolkit-independent user-interface layer: dialog captions and buttons, progress
 * drawing, buttons, actions, focus and accelerators, list view change reports, image sizing and
 * the text form of a form. Tests that use the Ui fixture run against the headless toolkit, which
 * records what it would show and answers from scripted lists. Such tests set the answers before
 * acting and read the records afterwards. Forms report their changes to a FormObserver, and the
 * log structs here turn those reports into strings for comparison.
 */
#include "ui/plgUI.h"
#include "ui/uiHeadless.h"

#include "platform/exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

namespace ui = plg::ui;

// NastavToolkit returns the toolkit it replaces, which is kept so TearDown can put it back.
class Ui : public ::testing::Test {
protected:
  void SetUp() override { previous_ = ui::NastavToolkit(&tk); }
  void TearDown() override { ui::NastavToolkit(previous_); }
  ui::HeadlessToolkit tk;
  ui::Toolkit* previous_ = nullptr;
};

TEST_F(Ui, DialogCaptionsFollowTheApplicationTitleAndKind) {
  struct Case {
    const char* title;
    int kind;
    const char* caption;
  } cases[] = {
      {"", plg::kdUpozorneni, "Upozornění"},         {"", plg::kdChyba, "Chyba"},
      {"", plg::kdInformace, "Informace"},           {"", plg::kdPotvrzeni, "Potvrzení"},
      {" Zalmor  ", plg::kdChyba, "Zalmor - Chyba"}, {"   ", plg::kdInformace, "Informace"},
  };
  // The title is trimmed: a blank title leaves only the word for the kind, and otherwise the
  // caption is the title, a dash and the kind, as in "Zalmor - Chyba".
  for (const Case& c : cases) {
    tk.applicationTitle = c.title;
    plg::ZobrazDotaz("text", c.kind, plg::tdOK);
    EXPECT_EQ(tk.dialogs.back().caption, c.caption) << c.title << c.kind;
  }
  // dialogAnswers scripts the user's reply, and the three flags give three buttons in this order,
  // with & marking each accelerator letter.
  tk.dialogAnswers = {ui::mrNo};
  EXPECT_EQ(plg::ZobrazDotaz("?", plg::kdPotvrzeni, plg::tdAno | plg::tdNe | plg::tdStorno),
            ui::mrNo);
  const auto& buttons = tk.dialogs.back().buttons;
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[0].caption, "&Ano");
  EXPECT_EQ(buttons[0].modalResult, ui::mrYes);
  EXPECT_EQ(buttons[1].caption, "&Ne");
  EXPECT_EQ(buttons[2].caption, "&Storno");
  EXPECT_EQ(buttons[2].modalResult, ui::mrCancel);
  // Without a scripted answer the first button is chosen.
  EXPECT_EQ(plg::ZobrazDotaz("?", plg::kdPotvrzeni, plg::tdAno | plg::tdNe), ui::mrYes);
}

// Records every position and maximum the bar takes.
struct BarLog : ui::FormObserver {
  // Each change is logged as the property name followed by the position and maximum seen right
  // after it.
  std::vector<std::string> steps;
  void ControlChanged(ui::Control& c, const char* property) override {
    const auto& bar = static_cast<ui::ProgressBar&>(c);
    steps.push_back(std::string(property) + " " + std::to_string(bar.Position()) + "/" +
                    std::to_string(bar.Max()));
  }
};

// plgNahradPismo gets a predicate that says whether a font is installed. It replaces only MS Sans
// Serif, taking its own first choice whenever that is installed, whatever the order of the list,
// and Tahoma only when it is the sole one. With nothing installed, the name is kept.
TEST(FontReplacement, MsSansSerifTakesTheFirstInstalledSubstitute) {
  struct Case {
    const char* name;
    std::vector<std::string> installed;
    const char* font;
  } cases[] = {
      {"MS Sans Serif", {"Tahoma", "Microsoft Sans Serif"}, "Microsoft Sans Serif"},
      {"MS Sans Serif", {"Tahoma"}, "Tahoma"},
      {"MS Sans Serif", {}, "MS Sans Serif"},
      {"Arial", {"Tahoma", "Microsoft Sans Serif"}, "Arial"},
  };
  for (const Case& c : cases) {
    const auto installed = [&](const std::string& f) {
      return std::find(c.installed.begin(), c.installed.end(), f) != c.installed.end();
    };
    EXPECT_EQ(plg::plgNahradPismo(c.name, installed), c.font) << c.installed.size();
  }
}

TEST_F(Ui, ProgressStepIsDrawnAtOnce) {
  ui::Form form("f");
  ui::ProgressBar bar(&form, "bar");
  bar.SetRange(0, 100);
  BarLog log;
  form.SetObserver(&log);

  // To draw the new position at once, the bar first steps one past it and then back, so 40 logs
  // Position 41 and then 40.
  plg::plgNastavPozici(bar, 40);
  EXPECT_EQ(log.steps, (std::vector<std::string>{"Position 41/100", "Position 40/100"}));
  log.steps.clear();
  // 150 is clamped to 100, which is already Max, so Max is first raised to 101 to allow the step
  // past, then set back to 100 once the position is 100.
  plg::plgNastavPozici(bar, 150);
  EXPECT_EQ(log.steps, (std::vector<std::string>{"Range 40/101", "Position 101/101",
                                                 "Position 100/101", "Range 100/100"}));
  log.steps.clear();
  // Setting 100 again logs nothing, and -3 is clamped to Min 0, which appears as a single change
  // downward.
  plg::plgNastavPozici(bar, 100);
  plg::plgNastavPozici(bar, -3);
  EXPECT_EQ(log.steps, (std::vector<std::string>{"Position 0/100"}));
}

TEST_F(Ui, ButtonsGiveTheFormTheirModalResultAndDisabledOnesDoNothing) {
  ui::Form form("f");
  ui::Button ok(&form, "ok");
  int clicks = 0;
  ok.OnClick = [&] { ++clicks; };
  ok.SetModalResult(ui::mrOk);
  ok.SetCancel(true);
  // Escape clicks the Cancel button, which both runs OnClick and gives the form that button's
  // modal result.
  form.KeyEscape();
  EXPECT_EQ(form.GetModalResult(), ui::mrOk);
  EXPECT_EQ(clicks, 1);
  // A disabled button ignores both a direct Click and Escape.
  ok.SetEnabled(false);
  ok.Click();
  form.KeyEscape();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(form.FindControl("ok"), &ok);
}

TEST_F(Ui, HeadlessWaitEndsWhenTheScriptedUserNeverCloses) {
  ui::Form form("f");
  form.SetCaption("Okno");
  tk.ShowForm(form);
  // The scripted user never closes the form, so after 5 turns the sixth wait throws instead of
  // looping forever, and waitTurns counts that sixth call too.
  tk.maxWaitTurns = 5;
  tk.user = [](ui::Form&) {};
  EXPECT_THROW(
      {
        while (form.Showing()) {
          tk.WaitMessage(form);
        }
      },
      plg::Exception);
  EXPECT_EQ(tk.waitTurns, 6);
}

TEST_F(Ui, CentringUsesTheWorkArea) {
  ui::Form form("f");
  form.SetBounds({0, 0, 500, 300});
  // The form is centred in the work area, taken as left, top, width and height: 100 + (1100 - 500)
  // / 2 = 400 and 50 + (700 - 300) / 2 = 250; the size stays as it was.
  tk.workArea = {100, 50, 1100, 700};
  plg::plgVycentruj(form);
  EXPECT_EQ(form.Bounds().left, 400);
  EXPECT_EQ(form.Bounds().top, 250);
  EXPECT_EQ(form.Bounds().width, 500);
}

TEST_F(Ui, FormAsTextShowsListCountersAndButtons) {
  ui::Form form("f");
  form.SetCaption("Export");
  ui::ImageList images(&form, "img", 16, {"ok", "warning"});
  ui::ListView lv(&form, "lv");
  lv.smallImages = &images;
  lv.AddColumn("ID", 0, 2);
  lv.AddColumn("Doklad", 100, 0);
  lv.AddItem({"7", {"DL1"}, 0});
  ui::Button ok(&form, "ok");
  ok.SetCaption("OK");
  // The caption is shown in brackets and the list as a table. The zero-width first column shows no
  // header and, in place of the item's text, the name of its image (index 0, ok). Doklad is padded
  // to the width of its header, and each button shows as <caption>.
  EXPECT_EQ(ui::FormAsText(form), "[Export]\n"
                                  "  |    | Doklad |\n"
                                  "  | ok | DL1    |\n"
                                  "  <OK>\n");
}

// What a renderer learns of a list view: properties by name, row changes as "+first,count",
// "-first,count" or "~first,count", one line per call.
struct ListLog : ui::FormObserver {
  // When false, row changes go to the base handler, which the expected log shows arriving as a
  // plain Items property change.
  bool followsRows = true;
  std::vector<std::string> log;
  void ControlChanged(ui::Control&, const char* property) override { log.push_back(property); }
  void ListRowsChanged(ui::ListView& list, const std::vector<ui::RowChange>& changes) override {
    if (!followsRows) {
      ui::FormObserver::ListRowsChanged(list, changes);
      return;
    }
    std::string line;
    for (const ui::RowChange& c : changes) {
      const char* kind = c.kind == ui::RowChange::Kind::Added     ? "+"
                         : c.kind == ui::RowChange::Kind::Removed ? "-"
                                                                  : "~";
      line += (line.empty() ? "" : " ") + std::string(kind) + std::to_string(c.first) + "," +
              std::to_string(c.count);
    }
    log.push_back(line);
  }
};

TEST_F(Ui, ListViewReportsRowRangesOncePerUpdate) {
  for (bool followsRows : {true, false}) {
    ui::Form form("f");
    ui::ListView lv(&form, "lv");
    lv.AddColumn("A", 50, 0);
    ListLog log;
    log.followsRows = followsRows;
    form.SetObserver(&log);
    // Between BeginUpdate and EndUpdate the changes are gathered, so four adds and then the
    // deletes of rows 3 and 2 arrive as one call: +0,4 -2,2.
    lv.BeginUpdate();
    for (const char* text : {"a", "b", "c", "d"}) {
      lv.AddItem({text, {}, 0});
    }
    lv.DeleteItem(3);
    lv.DeleteItem(2);
    lv.EndUpdate();
    // Outside an update each change is reported at once: the add gives +2,1, MakeVisible gives
    // TopItem, and Clear gives -0,3.
    lv.AddItem({"e", {}, -1});
    lv.MakeVisible(2);
    lv.Clear();
    const std::vector<std::string> expected =
        followsRows ? std::vector<std::string>{"+0,4 -2,2", "+2,1", "TopItem", "-0,3"}
                    : std::vector<std::string>{"Items", "Items", "TopItem", "Items"};
    EXPECT_EQ(log.log, expected) << followsRows;
  }
}

} // namespace

namespace {

TEST(UiActions, ShortcutsRunEnabledActionsThenMenuItemsAndButtonsShareTheAction) {
  ui::Form form("F");
  ui::ActionList actions(&form, "AL");
  ui::Action dalsi("A_Next");
  dalsi.shortCut = "Ctrl+PgDn";
  int spusteno = 0;
  dalsi.OnExecute = [&](ui::Action&) { ++spusteno; };
  actions.Add(dalsi);
  ui::PopupMenu menu(&form, "M");
  ui::MenuItem alt1(menu, "Alt1");
  alt1.shortCut = "Alt+1";
  alt1.SetVisible(false); // hidden items keep their shortcuts
  int kliknuto = 0;
  alt1.OnClick = [&] { ++kliknuto; };
  ui::ToolBar bar(&form, "TB");
  ui::ToolButton tlacitko(&bar, "TBNext");
  tlacitko.action = &dalsi;

  // The shortcut and the tool button run the same action, so there are two runs; once the action
  // is disabled, neither runs it and ShortCut returns false.
  EXPECT_TRUE(form.ShortCut("Ctrl+PgDn"));
  tlacitko.Click();
  EXPECT_EQ(spusteno, 2);
  dalsi.SetEnabled(false);
  EXPECT_FALSE(form.ShortCut("Ctrl+PgDn"));
  tlacitko.Click();
  EXPECT_EQ(spusteno, 2);
  // A hidden menu item still answers its shortcut, and an unknown shortcut returns false.
  EXPECT_TRUE(form.ShortCut("Alt+1"));
  EXPECT_EQ(kliknuto, 1);
  EXPECT_FALSE(form.ShortCut("Alt+2"));

  ui::ComboEdit volba(&form, "CE");
  int tri = 0;
  volba.OnButtonClick = [&] { ++tri; };
  // The combo's button click is ignored once the combo is disabled.
  volba.ButtonClick();
  volba.SetEnabled(false);
  volba.ButtonClick();
  EXPECT_EQ(tri, 1);
}

} // namespace

namespace {

// A field whose exit finds it wrong takes the focus back: the move does not happen and the
// other field is not entered; an exit that lets it go moves the focus on.
TEST(UiFocus, ExitThatTakesTheFocusBackKeepsIt) {
  ui::Form form("F");
  ui::Edit a(&form, "A");
  ui::Edit b(&form, "B");
  bool spatne = true;
  std::vector<std::string> deje;
  // FocusingTo names the control the focus is moving to. Calling SetFocusTo on the field being
  // left cancels the move, so B is not entered and the outer SetFocusTo returns false.
  a.OnExit = [&] {
    deje.push_back(std::string("exit A to ") + form.FocusingTo()->Name());
    if (spatne) {
      form.SetFocusTo(&a);
    }
  };
  b.OnEnter = [&] { deje.push_back("enter B"); };
  ASSERT_TRUE(form.SetFocusTo(&a));
  EXPECT_FALSE(form.SetFocusTo(&b));
  EXPECT_EQ(form.ActiveControl(), &a);
  spatne = false;
  // SelectNext(true) moves forward from A to B; this time the exit lets the focus go, so B is
  // entered, and A's exit has now run twice.
  EXPECT_TRUE(form.SelectNext(true));
  EXPECT_EQ(form.ActiveControl(), &b);
  EXPECT_EQ(deje, (std::vector<std::string>{"exit A to B", "exit A to B", "enter B"}));
}

// The popup menu at the mouse: the scripted user picks a shown item by name; a hidden one
// cannot be picked.
TEST_F(Ui, PopupMenuAtTheMouseClicksTheChosenShownItem) {
  ui::Form form("F");
  ui::PopupMenu menu(&form, "PopupMenuEdit");
  ui::MenuItem shown(menu, "miShown");
  ui::MenuItem hidden(menu, "miHidden");
  hidden.SetVisible(false);
  int kliky = 0;
  shown.OnClick = [&] { ++kliky; };
  hidden.OnClick = [&] { kliky += 10; };
  // One answer is used per popup. The hidden item is not clicked, the shown one adds 1, and the
  // third popup finds no answer left and clicks nothing; every popup is still recorded by name.
  tk.popupAnswers = {"miHidden", "miShown"};
  tk.PopupMenuAtCursor(menu);
  tk.PopupMenuAtCursor(menu);
  tk.PopupMenuAtCursor(menu);
  EXPECT_EQ(kliky, 1);
  EXPECT_EQ(tk.popupMenus, (std::vector<std::string>(3, "PopupMenuEdit")));
}

// The start of a bitmap file: "BM", the rest of the file header, the info header's size,
// width and height.
std::string Bitmapa(std::int32_t w, std::int32_t h) {
  // The 14-byte file header is the signature plus 12 zero bytes. The info header follows with its
  // size 40, the width and the height as 4-byte little-endian values, and 28 zero bytes fill it
  // out to 40 bytes.
  std::string d = "BM" + std::string(12, '\0');
  for (std::int32_t v : {std::int32_t{40}, w, h}) {
    for (int i = 0; i < 4; ++i) {
      d += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    }
  }
  return d + std::string(28, '\0');
}

} // namespace

TEST(UiImage, ABitmapSizesAnAutoSizedImageOtherDataKeepsItsBounds) {
  struct Case {
    std::string data;
    bool autoSize;
    int width, height;
  };
  // Only a complete bitmap header with a nonzero width resizes an auto-sized image, and a negative
  // height counts by its absolute value. Without autoSize, with zero width, with data cut at 20
  // bytes, or with another format in front, the 8 by 9 size stays. The position never changes, and
  // the data is kept exactly as given.
  const Case cases[] = {
      {Bitmapa(164, 60), true, 164, 60},
      {Bitmapa(20, -30), true, 20, 30}, // rows from the top
      {Bitmapa(164, 60), false, 8, 9},
      {Bitmapa(0, 60), true, 8, 9},
      {Bitmapa(164, 60).substr(0, 20), true, 8, 9},
      {"GIF89a" + Bitmapa(164, 60), true, 8, 9},
  };
  for (const Case& c : cases) {
    ui::Form form("F");
    ui::Image image(&form, "Image");
    image.autoSize = c.autoSize;
    image.SetBounds({3, 4, 8, 9});
    image.SetData(c.data);
    EXPECT_EQ(image.Data(), c.data);
    const ui::Rect r = image.Bounds();
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, 4);
    EXPECT_EQ(r.width, c.width) << c.data.size();
    EXPECT_EQ(r.height, c.height) << c.data.size();
  }
}

namespace {

// Alt+letter: a label's accelerator focuses its control, a check box's takes the focus and
// toggles it; a caption on a page that is not shown does not answer, nor does "&&".
TEST(UiFocus, CaptionAcceleratorsFocusTheirControls) {
  ui::Form form("F");
  ui::PageControl stranky(&form, "P");
  ui::TabSheet prvni(stranky, "T1");
  ui::TabSheet druha(stranky, "T2");
  ui::Label nazev(&prvni, "LN");
  nazev.SetCaption("&Název:");
  ui::Edit editNazev(&prvni, "EN");
  nazev.focusControl = &editNazev;
  ui::CheckBox aktivni(&prvni, "CA");
  aktivni.SetCaption("&Aktivní");
  ui::Label kod(&druha, "LK");
  kod.SetCaption("&Kód:");
  ui::Edit editKod(&druha, "EK");
  kod.focusControl = &editKod;
  ui::Label dvojity(&prvni, "LD");
  dvojity.SetCaption("A&&B");
  dvojity.focusControl = &editKod;

  // Alt+N finds the label whose caption marks N and focuses its focusControl; Alt+A on a check box
  // focuses it and toggles it.
  EXPECT_TRUE(form.KeyDown('N', ui::ssAlt));
  EXPECT_EQ(form.ActiveControl(), &editNazev);
  EXPECT_TRUE(form.KeyDown('A', ui::ssAlt));
  EXPECT_EQ(form.ActiveControl(), &aktivni);
  EXPECT_TRUE(aktivni.Checked());
  // K belongs to a label on the page not shown, B follows only &&, which is a literal ampersand,
  // and Alt with Ctrl is not an accelerator, so each of these returns false.
  EXPECT_FALSE(form.KeyDown('K', ui::ssAlt));
  EXPECT_FALSE(form.KeyDown('B', ui::ssAlt));
  EXPECT_FALSE(form.KeyDown('N', ui::ssAlt | ui::ssCtrl));
  // Once its page is shown, the label for K answers.
  stranky.SetActivePage(&druha);
  EXPECT_TRUE(form.KeyDown('K', ui::ssAlt));
  EXPECT_EQ(form.ActiveControl(), &editKod);
}

} // namespace
