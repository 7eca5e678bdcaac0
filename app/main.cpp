#include <cstdio>

#include "engine/core/Runtime.h"

int main() {
    eng::RuntimeOptions options;
    options.assetsDir = STAMPEDE_ASSETS_DIR;
    eng::Runtime runtime(options);
    runtime.runFrames(1);
    return 0;
}
