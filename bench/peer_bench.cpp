// The same jobs done the way a user would do them with OpenCV, at full scene
// size and on the same inputs as the suite's own benchmarks, so that
// bench/compare.sh can set each of our figures against its peer. Built only by
// `./quelvo bench` (cmake -DQUELVO_PEER_BENCH=ON), never by the normal build.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/ml.hpp>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 400;

// The inputs of the suite's benchmarks (scene_bench, twoband_bench,
// mlclass_bench, singleband_bench), made the same way.
cv::Mat HistogramPlane() {
  cv::Mat m(kHeight, kWidth, CV_8U);
  for (int i = 0; i < kWidth * kHeight; ++i) m.data[i] = static_cast<std::uint8_t>(i * 31);
  return m;
}

struct TwoBands {
  cv::Mat first = cv::Mat(kHeight, kWidth, CV_8U);
  cv::Mat second = cv::Mat(kHeight, kWidth, CV_8U);
};

TwoBands PatternBands() {  // twoband_bench
  TwoBands t;
  for (int y = 1; y <= kHeight; ++y)
    for (int x = 1; x <= kWidth; ++x) {
      t.first.at<std::uint8_t>(y - 1, x - 1) = static_cast<std::uint8_t>((x * 7 + y * 3) % 256);
      t.second.at<std::uint8_t>(y - 1, x - 1) = static_cast<std::uint8_t>((x * y) % 256);
    }
  return t;
}

TwoBands NoiseBands(unsigned seed) {  // mlclass_bench
  TwoBands t;
  std::mt19937 random(seed);
  for (int i = 0; i < kWidth * kHeight; ++i) t.first.data[i] = static_cast<std::uint8_t>(random());
  for (int i = 0; i < kWidth * kHeight; ++i) t.second.data[i] = static_cast<std::uint8_t>(random());
  return t;
}

const cv::Mat& ViewPlane() {  // singleband_bench
  static const cv::Mat plane = [] {
    cv::Mat m(kHeight, kWidth, CV_8U);
    std::mt19937 random(3);
    for (int i = 0; i < kWidth * kHeight; ++i)
      m.data[i] = static_cast<std::uint8_t>(random() % 256);
    return m;
  }();
  return plane;
}

// A 256-entry colour table as applyColorMap takes it (256 x 1, BGR).
cv::Mat ColourTable() {
  cv::Mat lut(256, 1, CV_8UC3);
  for (int i = 0; i < 256; ++i) lut.at<cv::Vec3b>(i) = cv::Vec3b(i, 255 - i, (i * 7) & 255);
  return lut;
}

// The 1-D histogram of one band.
void BM_Peer_BandHistogram(benchmark::State& state) {
  const cv::Mat plane = HistogramPlane();
  const int channels[] = {0};
  const int size[] = {256};
  const float range[] = {0, 256};
  const float* ranges[] = {range};
  cv::Mat hist;
  for (auto _ : state) {
    cv::calcHist(&plane, 1, channels, cv::Mat(), hist, 1, size, ranges);
    benchmark::DoNotOptimize(hist.data);
  }
}
BENCHMARK(BM_Peer_BandHistogram)->Unit(benchmark::kMicrosecond);

// The whole-scene scatter diagram: 2-D histogram (second band down the rows),
// logarithm, scaled to 0..255 by the largest, flipped so that level 0 is at
// the bottom, enlarged 2 x by nearest neighbour, made a 32-bit picture.
void BM_Peer_ScatterDiagram(benchmark::State& state) {
  const TwoBands bands = PatternBands();
  const cv::Mat planes[] = {bands.second, bands.first};
  const int channels[] = {0, 1};
  const int size[] = {256, 256};
  const float range[] = {0, 256};
  const float* ranges[] = {range, range};
  cv::Mat hist, logs, grey, flipped, large, picture;
  for (auto _ : state) {
    cv::calcHist(planes, 2, channels, cv::Mat(), hist, 2, size, ranges);
    double maxCount = 0;
    cv::minMaxLoc(hist, nullptr, &maxCount);
    cv::log(cv::max(hist, 1.0f), logs);
    logs.convertTo(grey, CV_8U, maxCount > 1 ? 256.0 / std::log(maxCount) : 0.0);
    cv::flip(grey, flipped, 0);
    cv::resize(flipped, large, cv::Size(512, 512), 0, 0, cv::INTER_NEAREST);
    cv::cvtColor(large, picture, cv::COLOR_GRAY2BGRA);
    benchmark::DoNotOptimize(picture.data);
  }
}
BENCHMARK(BM_Peer_ScatterDiagram)->Unit(benchmark::kMicrosecond);

// The category map: a plain per-pixel lookup of a 256 x 256 colour table.
void BM_Peer_CategoryMap(benchmark::State& state) {
  const TwoBands bands = PatternBands();
  const std::array<std::uint32_t, 7> colours = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00,
                                                0x00FFFF, 0x0000FF, 0xFF00FF};
  cv::Mat table(256, 256, CV_32S);
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) table.at<std::int32_t>(a, b) = colours[(a * b) % 7];
  cv::Mat picture(kHeight, kWidth, CV_8UC4);
  for (auto _ : state) {
    const auto* tab = table.ptr<std::uint32_t>(0);
    for (int y = 0; y < kHeight; ++y) {
      const std::uint8_t* c = bands.first.ptr<std::uint8_t>(y);
      const std::uint8_t* r = bands.second.ptr<std::uint8_t>(y);
      auto* out = picture.ptr<std::uint32_t>(y);
      for (int x = 0; x < kWidth; ++x) out[x] = tab[c[x] * 256 + r[x]];
    }
    benchmark::DoNotOptimize(picture.data);
  }
}
BENCHMARK(BM_Peer_CategoryMap)->Unit(benchmark::kMicrosecond);

// The colour composite: a stretch table per band, merged into a 32-bit picture.
void BM_Peer_Composite(benchmark::State& state) {
  const TwoBands bands = PatternBands();
  cv::Mat lutC(1, 256, CV_8U), lutR(1, 256, CV_8U);
  for (int v = 0; v < 256; ++v) {
    lutC.data[v] = static_cast<std::uint8_t>(v);
    lutR.data[v] = static_cast<std::uint8_t>(std::clamp((v - 10) * 256 / 190, 0, 255));
  }
  const cv::Mat alpha(kHeight, kWidth, CV_8U, cv::Scalar(255));
  cv::Mat c, r, picture;
  for (auto _ : state) {
    cv::LUT(bands.first, lutC, c);
    cv::LUT(bands.second, lutR, r);
    const cv::Mat channels[] = {c, c, r, alpha};
    cv::merge(channels, 4, picture);
    benchmark::DoNotOptimize(picture.data);
  }
}
BENCHMARK(BM_Peer_Composite)->Unit(benchmark::kMicrosecond);

// A view through a 256-entry colour table (grey scale and pseudo-colour).
void BM_Peer_TableView(benchmark::State& state) {
  const cv::Mat lut = ColourTable();
  cv::Mat colour, picture;
  for (auto _ : state) {
    cv::applyColorMap(ViewPlane(), colour, lut);
    cv::cvtColor(colour, picture, cv::COLOR_BGR2BGRA);
    benchmark::DoNotOptimize(picture.data);
  }
}
BENCHMARK(BM_Peer_TableView)->Unit(benchmark::kMicrosecond);

// A filter view: the 3 x 3 filter, the offset (signed filters) with clipping
// to 0..255, then the colour table into a 32-bit picture.
void BM_Peer_FilterView(benchmark::State& state, cv::Mat kernel, double offset) {
  const cv::Mat lut = ColourTable();
  cv::Mat filtered, index, colour, picture;
  for (auto _ : state) {
    cv::filter2D(ViewPlane(), filtered, CV_16S, kernel);
    filtered.convertTo(index, CV_8U, 1.0, offset);
    cv::applyColorMap(index, colour, lut);
    cv::cvtColor(colour, picture, cv::COLOR_BGR2BGRA);
    benchmark::DoNotOptimize(picture.data);
  }
}
BENCHMARK_CAPTURE(BM_Peer_FilterView, Laplacian,
                  (cv::Mat_<float>(3, 3) << 0, -1, 0, -1, 4, -1, 0, -1, 0), 128.0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Peer_FilterView, Sharpen,
                  (cv::Mat_<float>(3, 3) << 0, -1, 0, -1, 5, -1, 0, -1, 0), 0.0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Peer_FilterView, Sobel,
                  (cv::Mat_<float>(3, 3) << 2, 2, 0, 2, 0, -2, 0, -2, -2), 128.0)
    ->Unit(benchmark::kMicrosecond);

// The running mean: the box filter a user would reach for, then the table.
void BM_Peer_RunningMeanView(benchmark::State& state) {
  const cv::Mat lut = ColourTable();
  cv::Mat mean, colour, picture;
  for (auto _ : state) {
    cv::blur(ViewPlane(), mean, cv::Size(3, 3));
    cv::applyColorMap(mean, colour, lut);
    cv::cvtColor(colour, picture, cv::COLOR_BGR2BGRA);
    benchmark::DoNotOptimize(picture.data);
  }
}
BENCHMARK(BM_Peer_RunningMeanView)->Unit(benchmark::kMicrosecond);

// Training statistics over the whole scene: the pixels as float samples, their
// mean vector and covariance matrix.
void BM_Peer_TrainingStatistics(benchmark::State& state) {
  const TwoBands bands = NoiseBands(1);
  cv::Mat pairs, samples, covar, mean;
  for (auto _ : state) {
    const cv::Mat planes[] = {bands.first, bands.second};
    cv::merge(planes, 2, pairs);
    pairs.reshape(1, kWidth * kHeight).convertTo(samples, CV_32F);
    cv::calcCovarMatrix(samples, covar, mean, cv::COVAR_NORMAL | cv::COVAR_ROWS | cv::COVAR_SCALE,
                        CV_32F);
    benchmark::DoNotOptimize(covar.data);
  }
}
BENCHMARK(BM_Peer_TrainingStatistics)->Unit(benchmark::kMillisecond);

// The discriminant map: a Gaussian Bayes classifier, trained on samples of the
// six categories of mlclass_bench, predicting all 65,536 level pairs.
void BM_Peer_DiscriminantMap(benchmark::State& state) {
  const float stats[6][5] = {
      {40.2f, 60.7f, 30.5f, 20.25f, 5.1f},    {90.4f, 120.1f, 40.3f, 130.8f, -30.6f},
      {150.9f, 80.2f, 15.2f, 12.7f, 3.3f},    {200.3f, 200.6f, 60.1f, 55.5f, 40.2f},
      {120.7f, 30.3f, 100.1f, 25.4f, -10.9f}, {30.5f, 220.8f, 9.9f, 70.4f, 1.2f},
  };
  std::mt19937 random(4);
  std::normal_distribution<float> normal;
  constexpr int kPerCategory = 2000;
  cv::Mat trainSamples(6 * kPerCategory, 2, CV_32F), labels(6 * kPerCategory, 1, CV_32S);
  for (int k = 0; k < 6; ++k) {
    const float* s = stats[k];
    // x = mean + L z with L the Cholesky factor of the covariance.
    const float l11 = std::sqrt(s[2]), l21 = s[4] / l11, l22 = std::sqrt(s[3] - l21 * l21);
    for (int i = 0; i < kPerCategory; ++i) {
      const float z1 = normal(random), z2 = normal(random);
      const int row = k * kPerCategory + i;
      trainSamples.at<float>(row, 0) = s[0] + l11 * z1;
      trainSamples.at<float>(row, 1) = s[1] + l21 * z1 + l22 * z2;
      labels.at<std::int32_t>(row) = k + 1;
    }
  }
  auto classifier = cv::ml::NormalBayesClassifier::create();
  classifier->train(trainSamples, cv::ml::ROW_SAMPLE, labels);
  cv::Mat pairs(65536, 2, CV_32F), predicted;
  for (int b = 0; b < 256; ++b)
    for (int a = 0; a < 256; ++a) {
      pairs.at<float>(b * 256 + a, 0) = static_cast<float>(a);
      pairs.at<float>(b * 256 + a, 1) = static_cast<float>(b);
    }
  for (auto _ : state) {
    classifier->predict(pairs, predicted);
    benchmark::DoNotOptimize(predicted.data);
  }
}
BENCHMARK(BM_Peer_DiscriminantMap)->Unit(benchmark::kMillisecond);

}  // namespace

// OpenCV on one thread, like the programs: the figures compare the same work
// on one core of a machine shared with other jobs.
int main(int argc, char** argv) {
  cv::setNumThreads(1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
