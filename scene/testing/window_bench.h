// Benchmarks shared by the programs' windows.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include "scene/modal.h"

namespace quelvo::testing {

// Start-up to the first shown window: the main window, its dialogs and the
// first paint.
template <class Form>
void BenchmarkStartUp(benchmark::State& state) {
  QtModal modal;
  for (auto _ : state) {
    Form form(modal);
    form.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(form.isVisible());
  }
}

}  // namespace quelvo::testing
