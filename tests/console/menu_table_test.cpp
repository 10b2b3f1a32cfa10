// Menus as tables: the labels one per row, the row an answer picks, and, in every program's menu,
// an answer that picks no row asks again in place with the screen as it was first drawn.
#include "common/console/menu_table.h"

#include <array>
#include <functional>

#include "launcher/launcher.h"
#include "maintenance/maintenance.h"
#include "receivables/receivables.h"
#include "tests/console/console_fixture.h"
#include "tests/transactions/entry_fixture.h"
#include "utility/utility.h"

namespace drav::test {
namespace {

using MenuTable = ConsoleTest;

// The actions differ from the keys and from the row positions, so a mix-up of these shows. None is
// 0, which the lookup test uses for no row.
const std::array<MenuRow<int>, 3> kRows{{
    {"0", "0 - Leave", 10},
    {"1", "1 - First", 11},
    {"2", "2 - Second Item", 12},
}};

TEST_F(MenuTable, LabelsStandOnePerRowInTheCurrentColour) {
  // Bright is set in place of the fixture's text colour, to show that the labels take whatever
  // colour is current.
  console.setColour(console.colours.bright);
  writeMenuLabels(console, 9, 26, kRows);
  EXPECT_EQ(text(9, 26, 9), "0 - Leave");
  EXPECT_EQ(text(10, 26, 9), "1 - First");
  EXPECT_EQ(text(11, 26, 15), "2 - Second Item");
  EXPECT_EQ(text(12, 26, 15), std::string(15, ' '));
  expectColours(11, 26, 15, console.colours.bright, console.colours.background);
}

// The whole answer must equal the key: a leading blank is not trimmed away, and an empty answer
// does not match as a prefix.
TEST_F(MenuTable, AnAnswerPicksTheRowOfItsKeyOnly) {
  const struct {
    const char* answer;
    int action;  // 0: no row
  } cases[] = {{"0", 10}, {"1", 11}, {"2", 12}, {"3", 0}, {"", 0}, {" 1", 0}, {"a", 0}};
  for (const auto& c : cases) {
    const MenuRow<int>* row = findMenuRow(kRows, c.answer);
    // findMenuRow gives a null pointer when no key matches, so the pointer is tested before its
    // action is read.
    EXPECT_EQ(row ? row->action : 0, c.action) << '"' << c.answer << '"';
  }
}

void countVisit(int& visits) {
  ++visits;
}
int leaveWith(int& visits) {
  return 40 + visits;
}

// An empty optional means back to the menu; a number ends the run with that result. Both actions
// get the same counter by reference, so the one visit counted first makes the second return 40 + 1
// = 41.
TEST_F(MenuTable, ActionsEitherReturnToTheMenuOrEndTheRun) {
  MenuAction<int> again = thenMenu<countVisit>;
  MenuAction<int> leave = endsRun<leaveWith>;
  int visits = 0;
  EXPECT_EQ(again(visits), std::nullopt);
  EXPECT_EQ(visits, 1);
  EXPECT_EQ(leave(visits), 41);
}

// Each program's menu, and answers that pick none of its rows.
struct ProgramMenu {
  const char* program;
  // Puts in place the data the program needs; it must be called before run.
  std::function<void(ProgramHarness&)> install;
  int (*run)(Platform&);
  // Typed one after another into a single run, so each answer must bring the menu back for the
  // next.
  std::vector<std::string> wrongAnswers;
  // GoogleTest finds this by its name and prints the program in failure messages instead of the
  // raw bytes of the struct.
  friend void PrintTo(const ProgramMenu& m, std::ostream* os) { *os << m.program; }
};

// Typing x and then BACKSPACE before ENTER hands in an emptied field, which is how the empty
// answer is tried.
const ProgramMenu kMenus[] = {
    {"DRAV",
     [](ProgramHarness& h) { h.fixture.systemFile(); },
     launcher::run,
     {"9" ENTER, "A" ENTER, "x" BACKSPACE ENTER}},
    {"DRAVCMU3",
     [](ProgramHarness& h) { h.fixture.systemFile(); },
     maintenance::run,
     {"6" ENTER, "A" ENTER, "x" BACKSPACE ENTER}},
    {"DRAVUMU3",
     [](ProgramHarness& h) { h.fixture.systemFile(); },
     utility::run,
     {"9" ENTER, "x" ENTER, "x" BACKSPACE ENTER}},
    {"DRAVARM3",
     [](ProgramHarness& h) {
       h.fixture.systemFile();
       h.fixture.summary();
       h.fixture.accounts({account("AB12", "ANN BROWN")});
     },
     receivables::run,
     {"5" ENTER, "Q" ENTER}},  // an empty answer leaves here
    {"DRAVTMU3",
     installEntryFixture,
     transactions::run,
     {"9" ENTER}},  // here a non-digit counts as 0 and leaves
};

class EveryMenu : public ::testing::TestWithParam<ProgramMenu> {};

// Runs the program twice on equal data: once without keys, stopping at the first wait, and once
// through all the wrong answers. The second must stop in the same state, which catches leftover
// characters, colours or a moved cursor.
TEST_P(EveryMenu, AnAnswerWithoutARowAsksAgainWithTheScreenAsFirstDrawn) {
  const ProgramMenu& menu = GetParam();
  ProgramHarness fresh;
  menu.install(fresh);
  ASSERT_TRUE(fresh.waitsForKey(menu.run));

  ProgramHarness h;
  menu.install(h);
  for (const std::string& answer : menu.wrongAnswers) h.typeText(answer);
  ASSERT_TRUE(h.waitsForKey(menu.run));
  EXPECT_EQ(h.picture(), fresh.picture());
  EXPECT_TRUE(h.screen().sameCells(fresh.screen())) << "colours differ";
  EXPECT_EQ(h.screen().cursorRow, fresh.screen().cursorRow);
  EXPECT_EQ(h.screen().cursorCol, fresh.screen().cursorCol);
  EXPECT_EQ(h.terminal.bells, 0);
  EXPECT_TRUE(h.starter.attempts.empty());
}

// The program names become part of the test names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Programs, EveryMenu, ::testing::ValuesIn(kMenus),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace
}  // namespace drav::test
