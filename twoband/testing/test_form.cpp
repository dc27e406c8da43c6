/*
 * Supplies two program configurations for the shared two-band window and a form that runs under
 * either. The tables define the operation items and what each command does to them, and
 * TestProgram picks the configuration that the constructor hands to the base form. At run time
 * training_ separates the two kinds: the box program makes a scatter from each overlay drag, while
 * the training program consults its mode flags.
 */
#include "twoband/testing/test_form.h"

#include "scene/program_icons.h"

namespace quelvo::testing {

namespace {

constexpr VersionInfo kVersion = {"Quelvo", 158, "", 40, 241, ScatterBoxesIcon};

// Boxes on the diagram: one item, offered in the whole-scene view.
constexpr ProgramItem kBoxItems[] = {
    {"OperationMenu", "PaintCategoryMapItem", "MakeCategoryItem", "ｶﾃｺﾞﾘｰ設定(&S)"},
};
// The item is on in the whole scatter view alone; the other commands listed, Open included, turn
// it off.
constexpr StateRow kBoxStates[] = {
    {.command = command::Open, .off = "MakeCategoryItem"},
    {.command = command::ImageView, .off = "MakeCategoryItem"},
    {.command = command::WholeScatterView, .on = "MakeCategoryItem"},
    {.command = command::PartScatterView, .off = "MakeCategoryItem"},
    {.command = command::CategoryView, .off = "MakeCategoryItem"},
    {.command = command::CategoryMapView, .off = "MakeCategoryItem"},
    {.command = command::PaintCategoryMap, .off = "MakeCategoryItem"},
};
const TwoBandProgram kBoxes = {"Quelvo - Tavisk", KanaWidth::Full, "ｶﾃｺﾞﾘｰ設定図(&S)",
                               kBoxItems,         kBoxStates,      &kVersion};

// Training areas: two items, the training offered in the image view.
constexpr ProgramItem kTrainingItems[] = {
    {"OperationMenu", "PaintCategoryMapItem", "TrainingAreaItem", "ﾄﾚｰﾆﾝｸﾞｴﾘｱ設定(&T)"},
    {"OperationMenu", "PaintCategoryMapItem", "DiscriminantItem", "判別ﾏｯﾌﾟ計算(&D)"},
};
// Both items in one space-separated list, for the views that turn off the two together.
constexpr std::string_view kOwnItems = "TrainingAreaItem DiscriminantItem";
// A row names only what its command changes: Open turns the training item on and leaves
// DiscriminantItem unmentioned, whereas ImageView sets both.
constexpr StateRow kTrainingStates[] = {
    {.command = command::Open, .on = "TrainingAreaItem"},
    {.command = command::OpenBandsLoaded, .message = "衛星画像"},
    {.command = command::ImageView,
     .on = "TrainingAreaItem",
     .off = "DiscriminantItem",
     .message = "衛星画像"},
    {.command = command::WholeScatterView,
     .off = kOwnItems,
     .message = "２次元ヒストグラム（全体）"},
    {.command = command::PartScatterView,
     .off = kOwnItems,
     .message = "２次元ヒストグラム（部分）"},
    {.command = command::CategoryView, .off = kOwnItems, .message = "判別マップ"},
    {.command = command::CategoryMapView, .off = kOwnItems, .message = "カテゴリーマップ"},
    {.command = command::PaintCategoryMap,
     .off = "TrainingAreaItem",
     .message = "カテゴリーマップ"},
};
const TwoBandProgram kTraining = {"Quelvo - Pelundra", KanaWidth::Half, "判別ﾏｯﾌﾟ(&D)",
                                  kTrainingItems,      kTrainingStates, &kVersion};

}  // namespace

// The reference stays valid for the whole run, since both configurations are static constants.
const TwoBandProgram& TestProgram(Program program) {
  return program == Program::Tavisk ? kBoxes : kTraining;
}

TestForm::TestForm(Program program, Modal& modal)
    : CategoryTableForm(TestProgram(program), modal), training_(program == Program::Pelundra) {
  // Looked up by object name, so the items of the other program stay null; a test should use only
  // those of the program it asked for.
  MakeCategoryItem = Item("MakeCategoryItem");
  TrainingAreaItem = Item("TrainingAreaItem");
  DiscriminantItem = Item("DiscriminantItem");
}

void TestForm::MakeScatterItemClick() {
  TwoBandMainForm::MakeScatterItemClick();
  if (!training_) return;
  // Set after the shared handling, and as a pair, so that the next drag makes a scatter and is not
  // recorded as a training area.
  ScatterMode = true;
  TrainingMode = false;
}

void TestForm::OverlayDragEnds(int X, int Y) {
  // With training areas, a drag before either mode is chosen does nothing, as both flags start
  // false. After MakeScatterItemClick it makes a scatter; after SetTrainingMode the end point is
  // appended to trainingMouseUps instead. The box program ignores the flags.
  if (!training_ || ScatterMode) RectangleScatter(X, Y);
  if (training_ && TrainingMode) trainingMouseUps.push_back({X, Y});
}

}  // namespace quelvo::testing
