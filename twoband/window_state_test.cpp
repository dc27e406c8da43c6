// The two-band window's state table as data: how the rows of a command
// combine into the state each control gets, and that the shared rows name
// only the window's controls.
#include "twoband/window_state.h"

#include <gtest/gtest.h>

#include <array>

namespace quelvo {
namespace {

using Aspect = StateChange::Aspect;

const WindowGroups kGroups = {
    {"imgColorImage", "imgMapOverlay", "imgWholeScatter", "imgPartScatter", "imgSetCategory",
     "imgCategoryMap"},
    {"ImageItem", "WholeScatterItem", "PartScatterItem", "CategoryItem", "CategoryMapItem"}};

// The names a resolved effect sets to on, or to off, for one aspect.
std::string Set(const StateEffect& e, Aspect aspect, bool on) {
  std::string names;
  for (const StateChange& c : e.changes)
    if (c.aspect == aspect && c.on == on) names += (names.empty() ? "" : " ") + c.name;
  return names;
}

StateEffect EffectOfCommand(std::string_view command, std::span<const StateRow> program = {}) {
  std::vector<const StateRow*> rows;
  for (const std::span<const StateRow> table : {SharedStateRows(), program})
    for (const StateRow& row : table)
      if (row.command == command) rows.push_back(&row);
  EXPECT_FALSE(rows.empty()) << command;
  return EffectOf(rows, kGroups, "given");
}

TEST(WindowState, RowsResolveOthersAndKeepWhatTheyDoNotName) {
  struct Case {
    std::string_view command;
    const char* shown;
    const char* hidden;
    const char* checked;
    const char* unchecked;
    const char* on;
    const char* off;
  };
  const Case cases[] = {
      // A view: its pictures, every other one hidden; its mark alone.
      {command::ImageView, "imgColorImage imgMapOverlay",
       "imgWholeScatter imgPartScatter imgSetCategory imgCategoryMap", "ImageItem",
       "WholeScatterItem PartScatterItem CategoryItem CategoryMapItem", "MakeScatterItem",
       "PaintCategoryMapItem imgMapOverlay imgSetCategory"},
      // The rectangle command leaves every other picture and every mark.
      {command::MakeScatter, "imgMapOverlay", "imgPartScatter", "", "", "imgMapOverlay",
       "FileMenu ViewMenu OperationMenu HelpMenu"},
      // The end of a rectangle drag: two marks go, two stay as they were.
      {command::RectangleDragEnds, "imgPartScatter", "imgColorImage imgMapOverlay imgWholeScatter",
       "PartScatterItem", "ImageItem WholeScatterItem",
       "FileMenu ViewMenu OperationMenu HelpMenu PartScatterItem", "MakeScatterItem"},
      {command::OpenEnd, "", "", "", "", "OperationMenu", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const StateEffect e = EffectOfCommand(c.command);
    EXPECT_EQ(Set(e, Aspect::Visible, true), c.shown);
    EXPECT_EQ(Set(e, Aspect::Visible, false), c.hidden);
    EXPECT_EQ(Set(e, Aspect::Checked, true), c.checked);
    EXPECT_EQ(Set(e, Aspect::Checked, false), c.unchecked);
    EXPECT_EQ(Set(e, Aspect::Enabled, true), c.on);
    EXPECT_EQ(Set(e, Aspect::Enabled, false), c.off);
  }
}

TEST(WindowState, AProgramsRowAddsItsItemsAndItsMessageToTheSharedRow) {
  constexpr StateRow program[] = {
      {.command = command::WholeScatterView, .off = "OwnItem", .message = "view name"},
      {.command = command::PaintCategoryMap, .on = "MakeScatterItem", .message = kGivenMessage},
      {.command = "own command", .front = "imgSetCategory imgMapOverlay"},
  };
  const StateEffect whole = EffectOfCommand(command::WholeScatterView, program);
  EXPECT_EQ(Set(whole, Aspect::Enabled, false),
            "MakeScatterItem PaintCategoryMapItem imgMapOverlay OwnItem");
  EXPECT_EQ(whole.labels, AxisLabels::BandNames);
  EXPECT_EQ(whole.message, "view name");
  // A later row's cell wins over the shared one; the handler's message fills
  // a row that asks for it.
  const StateEffect painted = EffectOfCommand(command::PaintCategoryMap, program);
  EXPECT_EQ(Set(painted, Aspect::Enabled, true),
            "FileMenu ViewMenu OperationMenu HelpMenu CategoryItem CategoryMapItem "
            "MakeScatterItem");
  EXPECT_EQ(painted.message, "given");
  const StateEffect own = EffectOfCommand("own command", program);
  EXPECT_TRUE(own.changes.empty());
  EXPECT_EQ(own.front, (std::vector<std::string>{"imgSetCategory", "imgMapOverlay"}));
  EXPECT_EQ(own.labels, AxisLabels::Unchanged);
  EXPECT_FALSE(own.message.has_value());
  // The shared views leave the message line to the programs.
  EXPECT_FALSE(EffectOfCommand(command::WholeScatterView).message.has_value());
}

TEST(WindowState, UnknownNamesAreFoundAndOthersIsNoName) {
  std::vector<std::string> known = kGroups.pictures;
  known.insert(known.end(), kGroups.views.begin(), kGroups.views.end());
  for (const char* name : {"FileMenu", "ViewMenu", "OperationMenu", "HelpMenu", "SavePictureItem",
                           "MakeScatterItem", "PaintCategoryMapItem", "grpCategory"})
    known.emplace_back(name);
  EXPECT_TRUE(UnknownNames(SharedStateRows(), known).empty());
  constexpr StateRow typo[] = {{.command = "x", .hidden = "others", .on = "MakeScaterItem"}};
  EXPECT_EQ(UnknownNames(typo, known), std::vector<std::string>{"MakeScaterItem"});
  EXPECT_EQ(Names("  a b  c "), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace quelvo
