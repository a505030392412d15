#include "Content/ContentReport.h"

namespace content {

void ContentReport::add(const std::string& file, const std::string& path, const std::string& message) {
    ContentProblem p{file, path.empty() ? WholeFile : path, message};
    // A text set reached from several dates, or a frame named twice, must not repeat its line.
    if (!lines_.insert(p.line()).second) return;
    problems_.push_back(std::move(p));
}

}  // namespace content
