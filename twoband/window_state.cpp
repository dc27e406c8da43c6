#include "twoband/window_state.h"

#include <algorithm>

namespace quelvo {

namespace {

constexpr std::string_view kOthers = "others";
constexpr std::string_view kAllMenus = "FileMenu ViewMenu OperationMenu HelpMenu";

// The shared state table. Column by column: the pictures shown and hidden,
// the stacking order, the view marks, what is enabled and disabled, the axis
// labels and the message line.
constexpr StateRow kSharedRows[] = {
    // Open: the image view with the menus of a fresh scene, before the first
    // prompt; even a cancelled Open leaves them so.
    {.command = command::Open,
     .shown = "imgColorImage",
     .hidden = kOthers,
     .checked = "ImageItem",
     .unchecked = kOthers,
     .on = "SavePictureItem ViewMenu OperationMenu MakeScatterItem",
     .off = "PartScatterItem CategoryItem CategoryMapItem PaintCategoryMapItem",
     .labels = AxisLabels::Hidden},
    {.command = command::OpenBandsLoaded},
    {.command = command::OpenEnd, .on = "OperationMenu"},

    // The five views; none of them computes anything.
    {.command = command::ImageView,
     .shown = "imgColorImage imgMapOverlay",
     .hidden = kOthers,
     .checked = "ImageItem",
     .unchecked = kOthers,
     .on = "MakeScatterItem",
     .off = "PaintCategoryMapItem imgMapOverlay imgSetCategory",
     .labels = AxisLabels::Hidden},
    {.command = command::WholeScatterView,
     .shown = "imgWholeScatter",
     .hidden = kOthers,
     .checked = "WholeScatterItem",
     .unchecked = kOthers,
     .off = "MakeScatterItem PaintCategoryMapItem imgMapOverlay",
     .labels = AxisLabels::BandNames},
    {.command = command::PartScatterView,
     .shown = "imgPartScatter",
     .hidden = kOthers,
     .checked = "PartScatterItem",
     .unchecked = kOthers,
     .off = "MakeScatterItem PaintCategoryMapItem imgMapOverlay",
     .labels = AxisLabels::BandNames},
    {.command = command::CategoryView,
     .shown = "imgSetCategory",
     .hidden = kOthers,
     .checked = "CategoryItem",
     .unchecked = kOthers,
     .off = "MakeScatterItem PaintCategoryMapItem imgMapOverlay imgSetCategory",
     .labels = AxisLabels::BandNames},
    {.command = command::CategoryMapView,
     .shown = "imgCategoryMap",
     .hidden = kOthers,
     .checked = "CategoryMapItem",
     .unchecked = kOthers,
     .off = "MakeScatterItem PaintCategoryMapItem imgMapOverlay imgSetCategory",
     .labels = AxisLabels::Hidden},

    // The rectangle drag: nothing but the drag can be done until it ends.
    {.command = command::MakeScatter,
     .shown = "imgMapOverlay",
     .hidden = "imgPartScatter",
     .front = "imgMapOverlay",
     .on = "imgMapOverlay",
     .off = kAllMenus,
     .message = "矩形領域を左上から右下へマウスでドラッグしてください。"},
    {.command = command::RectangleDragEnds,
     .shown = "imgPartScatter",
     .hidden = "imgColorImage imgMapOverlay imgWholeScatter",
     .checked = "PartScatterItem",
     .unchecked = "ImageItem WholeScatterItem",
     .on = "FileMenu ViewMenu OperationMenu HelpMenu PartScatterItem",
     .off = "MakeScatterItem",
     .labels = AxisLabels::BandNames,
     .message = ""},

    // The category map, painted: every menu again, and its two views offered
    // until the next Open.
    {.command = command::PaintCategoryMap,
     .shown = "imgCategoryMap",
     .hidden = kOthers,
     .checked = "CategoryMapItem",
     .unchecked = kOthers,
     .on = "FileMenu ViewMenu OperationMenu HelpMenu CategoryItem CategoryMapItem",
     .off = "grpCategory MakeScatterItem PaintCategoryMapItem imgMapOverlay imgSetCategory",
     .labels = AxisLabels::Hidden},

    // Additions whose items are the programs': nothing shared changes.
    {.command = command::CompositePainted},
    {.command = command::MagnifierShown},
    {.command = command::MagnifierClosed},
};

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Sets one control's aspect, a later setting replacing an earlier one.
void Set(std::vector<StateChange>& changes, const std::string& name, StateChange::Aspect aspect,
         bool on) {
  for (StateChange& c : changes)
    if (c.name == name && c.aspect == aspect) {
      c.on = on;
      return;
    }
  changes.push_back({name, aspect, on});
}

// The named controls of a column; "others" stands for every member of the
// group not among the names of the opposite column.
void SetColumn(std::vector<StateChange>& changes, std::string_view list, StateChange::Aspect aspect,
               bool on, const std::vector<std::string>& group, std::string_view opposite) {
  for (const std::string& name : Names(list)) {
    if (name != kOthers) {
      Set(changes, name, aspect, on);
      continue;
    }
    const std::vector<std::string> excluded = Names(opposite);
    for (const std::string& member : group)
      if (!Contains(excluded, member)) Set(changes, member, aspect, on);
  }
}

}  // namespace

std::vector<std::string> Names(std::string_view list) {
  std::vector<std::string> names;
  std::size_t i = 0;
  while (i < list.size()) {
    const std::size_t end = std::min(list.find(' ', i), list.size());
    if (end > i) names.emplace_back(list.substr(i, end - i));
    i = end + 1;
  }
  return names;
}

StateEffect EffectOf(std::span<const StateRow* const> rows, const WindowGroups& groups,
                     std::string_view given) {
  using Aspect = StateChange::Aspect;
  StateEffect effect;
  // Column by column over all rows, so that the visibility comes before the
  // marks and the marks before the enabled states whatever row sets them.
  for (const StateRow* row : rows) {
    SetColumn(effect.changes, row->shown, Aspect::Visible, true, groups.pictures, row->hidden);
    SetColumn(effect.changes, row->hidden, Aspect::Visible, false, groups.pictures, row->shown);
  }
  for (const StateRow* row : rows) {
    SetColumn(effect.changes, row->checked, Aspect::Checked, true, groups.views, row->unchecked);
    SetColumn(effect.changes, row->unchecked, Aspect::Checked, false, groups.views, row->checked);
  }
  for (const StateRow* row : rows) {
    SetColumn(effect.changes, row->on, Aspect::Enabled, true, {}, {});
    SetColumn(effect.changes, row->off, Aspect::Enabled, false, {}, {});
  }
  for (const StateRow* row : rows) {
    for (std::string& name : Names(row->front)) effect.front.push_back(std::move(name));
    if (row->labels != AxisLabels::Unchanged) effect.labels = row->labels;
    if (row->message)
      effect.message = std::string(*row->message == kGivenMessage ? given : *row->message);
  }
  return effect;
}

std::vector<std::string> UnknownNames(std::span<const StateRow> rows,
                                      const std::vector<std::string>& known) {
  std::vector<std::string> unknown;
  for (const StateRow& row : rows)
    for (std::string_view list :
         {row.shown, row.hidden, row.front, row.checked, row.unchecked, row.on, row.off})
      for (const std::string& name : Names(list))
        if (name != kOthers && !Contains(known, name) && !Contains(unknown, name))
          unknown.push_back(name);
  return unknown;
}

std::span<const StateRow> SharedStateRows() {
  return kSharedRows;
}

}  // namespace quelvo
