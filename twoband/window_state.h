// What each command of a two-band window does to the window's state, as
// plain data: one row per command, naming the controls it turns on, turns off
// or leaves unchanged (a control a row does not name keeps its state). The
// shared window holds the rows of the commands both programs have; each
// program adds rows for its own commands and, under the same command name,
// the cells of its own items in the shared commands. Names are the controls'
// object names: pictures, menus, menu items, the category group.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quelvo {

// What a command does to the six axis labels of the scatter diagrams.
enum class AxisLabels : std::uint8_t {
  Unchanged,
  Hidden,
  Shown,      // texts as they are, brought to the front
  BandNames,  // lblScatter1 := Band, lblScatter2 := SecondBand, then shown
};

// Names a list of controls, separated by spaces. "others" in hidden stands
// for every picture not shown, in unchecked for every view item not checked.
struct StateRow {
  std::string_view command = {};
  std::string_view shown = {};      // pictures made visible
  std::string_view hidden = {};     // pictures hidden
  std::string_view front = {};      // brought to the front of the stacking order, in this order
  std::string_view checked = {};    // view items given the check mark
  std::string_view unchecked = {};  // view items that lose it
  std::string_view on = {};         // enabled: menus, items, the group, a picture's mouse input
  std::string_view off = {};        // disabled
  AxisLabels labels = AxisLabels::Unchanged;
  // The message line; none: unchanged, "": emptied. kGivenMessage: the text
  // the handler gives (a swatch's message).
  std::optional<std::string_view> message = std::nullopt;
};

inline constexpr std::string_view kGivenMessage = "(given by the handler)";

// The controls "others" refers to.
struct WindowGroups {
  std::vector<std::string> pictures;  // the pictures a view chooses between
  std::vector<std::string> views;     // the view items that carry the check mark
};

// One row made concrete: the state each named control gets.
struct StateChange {
  enum class Aspect : std::uint8_t { Visible, Checked, Enabled };
  std::string name;
  Aspect aspect;
  bool on;
  friend bool operator==(const StateChange&, const StateChange&) = default;
};

struct StateEffect {
  std::vector<StateChange> changes;  // visibility first, then marks, then enabled states
  std::vector<std::string> front;
  AxisLabels labels = AxisLabels::Unchanged;
  std::optional<std::string> message;
};

// The names of a space-separated list.
std::vector<std::string> Names(std::string_view list);

// What the rows of a command do, applied in the order given (the shared row
// first, then the program's): a later row's cell wins over an earlier one's,
// and a later row's labels and message over an earlier one's where they are
// set. given replaces kGivenMessage.
StateEffect EffectOf(std::span<const StateRow* const> rows, const WindowGroups& groups,
                     std::string_view given = {});

// Every name the rows use that is not among the known ones ("others" aside);
// a window checks its rows with it when it is built.
std::vector<std::string> UnknownNames(std::span<const StateRow> rows,
                                      const std::vector<std::string>& known);

// The rows of the commands the two programs share, in the order of the views
// and commands of the window's state table. The programs add their own items'
// cells under the same command names.
std::span<const StateRow> SharedStateRows();

// Command names of the shared rows, for the handlers.
namespace command {
inline constexpr std::string_view Open = "Open";                           // before the prompts
inline constexpr std::string_view OpenBandsLoaded = "Open, bands loaded";  // the planes are read
inline constexpr std::string_view OpenEnd = "Open, at its end";
inline constexpr std::string_view ImageView = "ImageItemClick";
inline constexpr std::string_view WholeScatterView = "WholeScatterItemClick";
inline constexpr std::string_view PartScatterView = "PartScatterItemClick";
inline constexpr std::string_view CategoryView = "CategoryItemClick";
inline constexpr std::string_view CategoryMapView = "CategoryMapItemClick";
inline constexpr std::string_view MakeScatter = "MakeScatterItemClick";
inline constexpr std::string_view RectangleDragEnds = "imgMapOverlayMouseUp, rectangle";
inline constexpr std::string_view PaintCategoryMap = "PaintCategoryMapItemClick";
// A composite painted from two bands just read, or painted anew through new
// ranges: the shared rows change nothing; the programs offer the new stretch.
inline constexpr std::string_view CompositePainted = "ShowComposite";
// The magnifier shown, or closed (its own button or the item): the programs
// set their item's check mark.
inline constexpr std::string_view MagnifierShown = "MagnifierItemClick, shown";
inline constexpr std::string_view MagnifierClosed = "Magnifier closed";
}  // namespace command

}  // namespace quelvo
