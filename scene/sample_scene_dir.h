// Where the sample scene lives, for the open dialog's first folder.
#pragma once

#include <string>
#include <vector>

namespace quelvo {

// The sample scene's ground truth, beside its bands: a band file of one cover
// code per pixel.
constexpr const char* kSampleTruthFileName = "sample_truth.dat";

// The folder of the sample scene: the one installed beside the running
// program (<prefix>/share/quelvo/sample for <prefix>/bin/program) when it
// exists, else the one made in the build tree, else the one installed under
// the configured prefix, else an empty string (the dialog then starts where
// it would anyway).
std::string SampleSceneDir();

// The same choice for a program at exe, with the folders tried after the one
// beside it, in order.
std::string SampleSceneDir(const std::string& exe, const std::vector<std::string>& folders);

// The students' lesson sheet (an HTML handout, one page per lesson): the one
// installed beside the running program (<prefix>/share/quelvo/lesson), else
// the one in the source tree, else the one installed under the configured
// prefix; "" where there is none.
constexpr const char* kLessonSheetName = "quelvo-lesson.html";
std::string LessonSheetPath();
// The same choice for a program at exe, with the files tried after the one
// beside it, in order.
std::string LessonSheetPath(const std::string& exe, const std::vector<std::string>& files);

}  // namespace quelvo
