/*
 * Returns a fixed autoplay row, with nothing run and the goal unmet.
 */
#include "bench/floor/Rows.h"
namespace bench {

Row autoplayRow(const Settings&) {
    return Row{"whole match, headless autoplay", "-", "none", {}, "≥ 2000 ×", false, "not yet"};
}
}  // namespace bench
