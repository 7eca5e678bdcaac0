#include "bench/floor/Rows.h"
namespace bench {

std::vector<Row> processRows(const Settings&) { return {}; }
Row autoplayRow(const Settings&) {
    return Row{"whole match, headless autoplay", "-", "none", {}, "≥ 2000 ×", false, "not yet"};
}
int floorFirstFrame(int, char**) { return 0; }
int floorStart(int, char**) { return 0; }
}  // namespace bench
