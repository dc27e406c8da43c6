#include "samplescene/landscape.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "samplescene/random.h"

namespace quelvo::sample {

namespace {

// Patch numbers: fields are numbered from 1 (two per grid cell, at most about
// 1100); the rest are fixed.
constexpr std::uint16_t kHillWoodPatch = 1900;
constexpr std::uint16_t kTownBlockPatch = 2000;  // + block number
constexpr std::uint16_t kLakePatch = 3000;
constexpr std::uint16_t kRiverPatch = 3001;
constexpr std::uint16_t kRoadPatch = 3002;

int Index(int x, int y) {
  return y * kBandWidth + x;
}

// The column of the irregular grid that holds u (edges ascending, edges[0] <= u).
int Slot(const std::vector<int>& edges, double u) {
  const auto it = std::upper_bound(edges.begin(), edges.end(), u);
  return static_cast<int>(it - edges.begin()) - 1;
}

std::vector<int> GridEdges(Random& rnd, int from, int to, int lo, int hi) {
  std::vector<int> edges{from};
  while (edges.back() < to) edges.push_back(edges.back() + rnd.Between(lo, hi));
  return edges;
}

struct Point {
  double x, y;
};

// Squared distance from p to the segment a-b.
double SegmentDistance2(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return ex * ex + ey * ey;
}

}  // namespace

const char* CoverName(int cover) {
  switch (cover) {
    case kDeepWater:
      return "deep water";
    case kShallowWater:
      return "shallow water";
    case kForest:
      return "forest";
    case kCrops:
      return "crops and grassland";
    case kBareSoil:
      return "bare soil";
    case kBuiltUp:
      return "built-up";
    case kCloud:
      return "cloud";
    case kCloudShadow:
      return "cloud shadow";
    default:
      return "none";
  }
}

namespace {

// Each step below draws from the one random source in a fixed order: the
// scene for a seed stays the same only while the order does.

// Farmland: an irregular grid of fields, slightly slanted, each sown,
// ploughed or left as a woodlot.
void LayFields(Random& rnd, Landscape& land) {
  const double slant = rnd.Uniform(-0.12, 0.12);
  const std::vector<int> columns = GridEdges(rnd, -80, kBandWidth + 80, 26, 62);
  const std::vector<int> rows = GridEdges(rnd, 0, kBandHeight, 20, 46);
  const int columnCount = static_cast<int>(columns.size()),
            rowCount = static_cast<int>(rows.size());
  std::vector<std::uint8_t> fieldCover(static_cast<std::size_t>(columnCount * rowCount));
  for (auto& c : fieldCover) {
    const double r = rnd.Uniform();
    c = r < 0.56 ? kCrops : r < 0.88 ? kBareSoil : kForest;
  }
  // Some grid cells are split in two fields, across or along.
  struct Split {
    int direction;  // 0 none, 1 at a column, 2 at a line
    double at;      // fraction of the cell
    std::uint8_t other;
  };
  std::vector<Split> splits(fieldCover.size());
  for (auto& split : splits) {
    split.direction = rnd.Between(0, 4) < 2 ? rnd.Between(1, 2) : 0;
    split.at = rnd.Uniform(0.3, 0.7);
    split.other = rnd.Uniform() < 0.6 ? kCrops : kBareSoil;
  }
  for (int y = 0; y < kBandHeight; ++y) {
    const int row = Slot(rows, y);
    for (int x = 0; x < kBandWidth; ++x) {
      const double u = x - slant * y;
      const int column = Slot(columns, u);
      const auto field = static_cast<std::size_t>(column * rowCount + row);
      const Split& split = splits[field];
      const double across = (u - columns[column]) / (columns[column + 1] - columns[column]);
      const double along = double(y - rows[row]) / (rows[row + 1] - rows[row]);
      const bool second = (split.direction == 1 && across >= split.at) ||
                          (split.direction == 2 && along >= split.at);
      land.ground[Index(x, y)] = second ? split.other : fieldCover[field];
      land.patch[Index(x, y)] = static_cast<std::uint16_t>(1 + 2 * field + (second ? 1 : 0));
    }
  }
}

// Woods on the hills.
void PlantHillWoods(Random& rnd, std::uint64_t hillSalt, Landscape& land) {
  const double woodLevel = rnd.Uniform(0.60, 0.66);
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x)
      if (Fractal(hillSalt, x, y, 120) > woodLevel) {
        land.ground[Index(x, y)] = kForest;
        land.patch[Index(x, y)] = kHillWoodPatch;
      }
}

// The river runs from the top edge to the bottom edge, meandering.
struct River {
  std::uint64_t salt;
  double x, meander;
  double Centre(double y) const { return x + meander * 2 * (Fractal(salt, 0, y, 110) - 0.5) * 2; }
};

// The lake lies on the side of the river with more room, clear of its
// meanders. Returns true when that is the right side.
bool FillLake(Random& rnd, const River& river, std::uint64_t lakeSalt, Landscape& land) {
  const double lakeRadius = rnd.Uniform(50, 68);
  const bool lakeRight = river.x < kBandWidth / 2.0;
  const double gap = lakeRadius + 2 * river.meander + 16;
  const double lakeX = lakeRight ? rnd.Uniform(std::min(river.x + gap, 440.0), 450)
                                 : rnd.Uniform(62, std::max(river.x - gap, 72.0));
  const double lakeY = rnd.Uniform(80, 320), lakeAspect = rnd.Uniform(0.7, 1.3);
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x) {
      const double dx = (x - lakeX) / lakeAspect, dy = (y - lakeY) * lakeAspect;
      const double d =
          std::sqrt(dx * dx + dy * dy) / lakeRadius + (ValueNoise(lakeSalt, x, y, 26) - 0.5) * 0.4;
      if (d < 1.0) {
        land.ground[Index(x, y)] = d < 0.8 ? kDeepWater : kShallowWater;
        land.patch[Index(x, y)] = kLakePatch;
      }
    }
  return lakeRight;
}

// The town: blocks between streets on a rough disc beside the river, on the
// side away from the lake, a few blocks left as parks. Returns its centre.
Point BuildTown(Random& rnd, const River& river, bool lakeRight, std::uint64_t townSalt,
                Landscape& land) {
  const double townY = rnd.Uniform(110, 290);
  const double townX = river.Centre(townY) + (lakeRight ? -1 : 1) * rnd.Uniform(40, 70);
  const double townRadius = rnd.Uniform(52, 70);
  const int block = rnd.Between(12, 16);
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x) {
      const double dx = x - townX, dy = y - townY;
      const double d =
          std::sqrt(dx * dx + dy * dy) / townRadius + (Fractal(townSalt, x, y, 40) - 0.5) * 0.5;
      const int i = Index(x, y);
      if (d >= 1.0 || land.patch[i] == kLakePatch) continue;
      const int bx = (x + 4096) / block, by = (y + 4096) / block;
      const bool street = (x + 4096) % block < 2 || (y + 4096) % block < 2;
      const int number = (bx * 31 + by * 17) % 997;
      const bool park = !street && (Mix64(townSalt ^ static_cast<std::uint64_t>(number)) % 100) < 9;
      land.ground[i] = park ? kCrops : kBuiltUp;
      land.patch[i] = static_cast<std::uint16_t>(kTownBlockPatch + (street ? 0 : 1 + number));
    }
  return {townX, townY};
}

// The river's water, drawn over fields and town alike.
void DrawRiver(const River& river, Landscape& land) {
  for (int y = 0; y < kBandHeight; ++y) {
    const double centre = river.Centre(y);
    const double halfWidth = 3.5 + 2.5 * ValueNoise(river.salt + 7, 0, y, 50);
    for (int x = std::max(0, static_cast<int>(centre - halfWidth));
         x <= std::min(kBandWidth - 1, static_cast<int>(centre + halfWidth) + 1); ++x)
      if (std::abs(x - centre) <= halfWidth) {
        land.ground[Index(x, y)] = kShallowWater;
        land.patch[Index(x, y)] = kRiverPatch;
      }
  }
}

// One straight stretch of road, a pixel either side of the line a-b, never
// into the lake.
void DrawRoadLeg(Point a, Point b, Landscape& land) {
  const int x0 = std::max(0, static_cast<int>(std::min(a.x, b.x)) - 2);
  const int x1 = std::min(kBandWidth - 1, static_cast<int>(std::max(a.x, b.x)) + 2);
  const int y0 = std::max(0, static_cast<int>(std::min(a.y, b.y)) - 2);
  const int y1 = std::min(kBandHeight - 1, static_cast<int>(std::max(a.y, b.y)) + 2);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (land.patch[Index(x, y)] != kLakePatch &&
          SegmentDistance2({double(x), double(y)}, a, b) <= 1.0) {
        land.ground[Index(x, y)] = kBuiltUp;
        land.patch[Index(x, y)] = kRoadPatch;
      }
}

// Roads from the town to three edges of the scene, each with a bend;
// bridges cross the river, but no road runs into the lake.
void DrawRoads(Random& rnd, Point town, Landscape& land) {
  int edges[4] = {0, 1, 2, 3};
  for (int k = 3; k > 0; --k) std::swap(edges[k], edges[rnd.Between(0, k)]);
  for (int k = 0; k < 3; ++k) {
    Point end{};
    switch (edges[k]) {
      case 0:
        end = {rnd.Uniform(20, 492), -2};
        break;
      case 1:
        end = {rnd.Uniform(20, 492), kBandHeight + 1.0};
        break;
      case 2:
        end = {-2, rnd.Uniform(20, 380)};
        break;
      default:
        end = {kBandWidth + 1.0, rnd.Uniform(20, 380)};
        break;
    }
    const Point bend{(town.x + end.x) / 2 + rnd.Uniform(-40, 40),
                     (town.y + end.y) / 2 + rnd.Uniform(-40, 40)};
    DrawRoadLeg(town, bend, land);
    DrawRoadLeg(bend, end, land);
  }
}

// Clouds, their rims thin.
void GatherClouds(Random& rnd, std::uint64_t cloudSalt, Landscape& land) {
  land.cloud.fill(0.0f);
  const int cloudCount = rnd.Between(2, 4);
  for (int k = 0; k < cloudCount; ++k) {
    const double cx = rnd.Uniform(30, 482), cy = rnd.Uniform(30, 370);
    const double radius = rnd.Uniform(16, 30);
    const int x0 = std::max(0, static_cast<int>(cx - 2 * radius));
    const int x1 = std::min(kBandWidth - 1, static_cast<int>(cx + 2 * radius));
    const int y0 = std::max(0, static_cast<int>(cy - 2 * radius));
    const int y1 = std::min(kBandHeight - 1, static_cast<int>(cy + 2 * radius));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const double dx = x - cx, dy = y - cy;
        const double d =
            std::sqrt(dx * dx + dy * dy) / radius + (Fractal(cloudSalt, x, y, 18) - 0.5) * 0.9;
        const double opacity = std::clamp((1.0 - d) * 3.0, 0.0, 1.0);
        float& c = land.cloud[Index(x, y)];
        c = std::max(c, static_cast<float>(opacity));
      }
  }
}

// The cover seen from above: cloud, the shadow every cloud throws the same
// way, else the ground.
void CastShadowsAndCover(Random& rnd, Landscape& land) {
  const int shadowX = rnd.Between(14, 24), shadowY = rnd.Between(8, 16);
  land.shadowX = shadowX;
  land.shadowY = shadowY;
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x) {
      const int i = Index(x, y);
      const int sx = x - shadowX, sy = y - shadowY;
      const bool shaded =
          sx >= 0 && sy >= 0 && land.cloud[static_cast<std::size_t>(Index(sx, sy))] >= 0.5f;
      land.cover[i] = land.cloud[i] >= 0.5f ? std::uint8_t{kCloud}
                      : shaded              ? std::uint8_t{kCloudShadow}
                                            : land.ground[i];
    }
}

}  // namespace

void BuildLandscape(std::uint64_t seed, Landscape& land) {
  Random rnd(Mix64(seed ^ 0x4C414E44ull));
  const std::uint64_t hillSalt = rnd.Next(), lakeSalt = rnd.Next(), riverSalt = rnd.Next();
  const std::uint64_t townSalt = rnd.Next(), cloudSalt = rnd.Next();
  LayFields(rnd, land);
  PlantHillWoods(rnd, hillSalt, land);
  River river{riverSalt, 0, 0};
  river.x = rnd.Uniform(170, 342);
  river.meander = rnd.Uniform(28, 48);
  const bool lakeRight = FillLake(rnd, river, lakeSalt, land);
  const Point town = BuildTown(rnd, river, lakeRight, townSalt, land);
  DrawRiver(river, land);
  DrawRoads(rnd, town, land);
  GatherClouds(rnd, cloudSalt, land);
  CastShadowsAndCover(rnd, land);
}

}  // namespace quelvo::sample
