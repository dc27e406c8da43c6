/*
 * Deals a file's points into parts by a stable order of strata, and brings the labels of such
 * parts back in two passes. The first pass matches the parts' points to the file by number and
 * gathers their labels without touching the file, so a mismatch throws before anything changes.
 * The second settles each point on its own: it takes an agreed label, keeps the one it has, or
 * reports a conflict.
 */
#include "checkpoints/parts.h"

#include <algorithm>
#include <map>
#include <optional>

namespace quelvo::checkpoints {

namespace {

// Unsure wins over a reference, and an empty text means no label. Code 0 gives "0", so it still
// counts as a label.
std::string LabelText(const CheckPoint& p) {
  return p.unsure ? "?" : p.reference ? std::to_string(*p.reference) : "";
}

}  // namespace

std::vector<PointsFile> SplitPoints(const PointsFile& file, int parts) {
  if (parts < 2 || parts > static_cast<int>(file.points.size()))
    throw std::invalid_argument("the parts must be from 2 to the number of points");
  // The points' places in the file, stratum by stratum.
  std::vector<std::size_t> order(file.points.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Stability keeps the file's order within a stratum.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return file.points[a].stratum < file.points[b].stratum;
  });
  std::vector<int> partOf(file.points.size());
  // The turn runs on from one stratum to the next instead of starting again, which keeps the sizes
  // even: strata 1, 1, 1, 2, 2 in two parts go to parts 0, 1, 0, 1, 0, giving three points and
  // two.
  for (std::size_t k = 0; k < order.size(); ++k)
    partOf[order[k]] = static_cast<int>(k % static_cast<std::size_t>(parts));
  std::vector<PointsFile> out(static_cast<std::size_t>(parts));
  for (PointsFile& part : out) {
    part.furtherColumns = file.furtherColumns;
    part.scene = file.scene;
  }
  for (std::size_t i = 0; i < file.points.size(); ++i)
    out[static_cast<std::size_t>(partOf[i])].points.push_back(file.points[i]);
  return out;
}

MergeResult MergeParts(PointsFile& file, const std::vector<PointsFile>& parts,
                       const std::vector<std::string>& names, const std::string& fileName) {
  std::map<int, std::size_t> byNumber;
  for (std::size_t i = 0; i < file.points.size(); ++i) byNumber[file.points[i].number] = i;
  // Every label each point of the file has in the parts, with the part's name.
  std::vector<std::vector<std::pair<std::string, std::string>>> given(file.points.size());
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const PointsFile& part = parts[k];
    // Scenes are compared only when both sides name one; otherwise the points alone decide.
    if (part.scene && file.scene && *part.scene != *file.scene)
      throw PartMismatch(names[k] + ": its scene is not that of " + fileName);
    for (const CheckPoint& p : part.points) {
      const auto at = byNumber.find(p.number);
      const CheckPoint* own = at == byNumber.end() ? nullptr : &file.points[at->second];
      if (!own || own->column != p.column || own->line != p.line || own->stratum != p.stratum ||
          own->stratumPixels != p.stratumPixels)
        throw PartMismatch(names[k] + ": point " + std::to_string(p.number) + " (column " +
                           std::to_string(p.column) + ", line " + std::to_string(p.line) +
                           ") is not a point of " + fileName);
      const std::string label = LabelText(p);
      if (!label.empty()) given[at->second].push_back({label, names[k]});
    }
  }
  MergeResult result;
  for (std::size_t i = 0; i < file.points.size(); ++i) {
    if (given[i].empty()) continue;
    CheckPoint& p = file.points[i];
    const std::string own = LabelText(p);
    bool agree = true;
    // With "3" in the file and "3" and "4" from two parts, the "4" breaks the agreement, and the
    // conflict lists all three.
    for (const auto& [label, name] : given[i])
      agree = agree && label == given[i].front().first && (own.empty() || own == label);
    if (!agree) {
      LabelConflict c{p.number, p.column, p.line, {}};
      if (!own.empty()) c.labels.push_back(own + " in " + fileName);
      for (const auto& [label, name] : given[i]) c.labels.push_back(label + " in " + name);
      result.conflicts.push_back(std::move(c));
      continue;
    }
    if (!own.empty()) continue;  // the same label already
    const std::string& label = given[i].front().first;
    if (label == "?") {
      p.unsure = true;
    } else {
      p.reference = std::stoi(label);
    }
    ++result.taken;
  }
  return result;
}

}  // namespace quelvo::checkpoints
