/*
 * Builds a classification by hand with trained categories 2 and 5 and checks that the conversion
 * carries their numbers over, marks just those two as used, and maps the reject threshold, an
 * absent one and an unlisted one.
 */
#include "mlclass/classification_statistics.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "twoband/categories.h"

namespace quelvo::pelundra {
namespace {

TEST(ClassificationStatistics, TheStoredStatisticsAndThresholdAreTheDiscriminantsInputs) {
  classfile::Classification c;
  c.program = classfile::Program::Pelundra;
  c.categories.push_back({2, std::nullopt, 10.5f, 20.25f, 3.0f, 4.0f, -1.5f});
  c.categories.push_back(
      {5, classfile::TrainingRectangle{{1, 1}, {2, 2}}, 1e-30f, 255.0f, 0.0f, 65025.0f, 2.5e-40f});
  c.reject = 0.99;
  const DiscriminantInputs in = DiscriminantInputsOf(c);
  for (int k = 1; k <= kCategoryCount; ++k) {
    EXPECT_EQ(in.categories[k].Code, k);
    EXPECT_EQ(in.categories[k].Color, CategoryColors[k]);
    EXPECT_EQ(in.used[k], k == 2 || k == 5) << k;
  }
  EXPECT_FALSE(in.used[0]);
  const TCategory& two = in.categories[2];
  EXPECT_EQ(two.Mean1, 10.5f);
  EXPECT_EQ(two.Mean2, 20.25f);
  EXPECT_EQ(two.Var1, 3.0f);
  EXPECT_EQ(two.Var2, 4.0f);
  EXPECT_EQ(two.Cov12, -1.5f);
  // Bit for bit, whatever the values: nothing is computed again.
  const TCategory& five = in.categories[5];
  EXPECT_EQ(five.Mean1, 1e-30f);
  EXPECT_EQ(five.Var1, 0.0f);
  EXPECT_EQ(five.Var2, 65025.0f);
  // 2.5e-40 is below the smallest normal float, about 1.18e-38, so a step that flushed such values
  // to zero would fail here.
  EXPECT_EQ(five.Cov12, 2.5e-40f);
  EXPECT_EQ(in.categories[1].Var1, 0.0f);
  EXPECT_EQ(in.reject, RejectLevel::P99);

  c.reject.reset();
  EXPECT_EQ(DiscriminantInputsOf(c).reject, RejectLevel::None);
  // No level stands for 0.5, so the conversion throws instead of picking a near one.
  c.reject = 0.5;
  EXPECT_THROW(DiscriminantInputsOf(c), std::logic_error);
}

}  // namespace
}  // namespace quelvo::pelundra
