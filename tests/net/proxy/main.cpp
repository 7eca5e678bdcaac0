// udp_proxy: the tests' UDP proxy as a program, for tests that run two game programs through it.
//   udp_proxy --listen PORT --to PORT [--seed N] [--delay MS] [--jitter MS] [--loss P]
//             [--duplicate P] [--reorder P] [--garbage P] [--seconds S]
// Both directions get the same impairment; it stops by itself after --seconds (default 120), and
// then says on stderr what it carried each way (UDP payloads, as they came in).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/net/proxy/UdpProxy.h"

namespace {

struct Flags {
    long listen = -1;
    long to = -1;
    std::uint64_t seed = 1;
    double seconds = 120;
    proxy::Impairment how;
};

bool parse(int argc, char** argv, Flags& flags) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--listen")
            flags.listen = std::strtol(value, nullptr, 10);
        else if (name == "--to")
            flags.to = std::strtol(value, nullptr, 10);
        else if (name == "--seed")
            flags.seed = std::strtoull(value, nullptr, 10);
        else if (name == "--seconds")
            flags.seconds = std::strtod(value, nullptr);
        else if (name == "--delay")
            flags.how.delayMs = std::atoi(value);
        else if (name == "--jitter")
            flags.how.jitterMs = std::atoi(value);
        else if (name == "--loss")
            flags.how.loss = std::strtod(value, nullptr);
        else if (name == "--duplicate")
            flags.how.duplicate = std::strtod(value, nullptr);
        else if (name == "--reorder")
            flags.how.reorder = std::strtod(value, nullptr);
        else if (name == "--garbage")
            flags.how.garbage = std::strtod(value, nullptr);
        else
            return false;
    }
    return argc % 2 == 1 && flags.listen >= 0 && flags.listen < 65536 && flags.to > 0 && flags.to < 65536;
}

}  // namespace

int main(int argc, char** argv) {
    Flags flags;
    if (!parse(argc, argv, flags)) {
        std::fprintf(stderr,
                     "usage: udp_proxy --listen PORT --to PORT [--seed N] [--delay MS] [--jitter MS] "
                     "[--loss P] [--duplicate P] [--reorder P] [--garbage P] [--seconds S]\n");
        return 2;
    }
    proxy::UdpProxy udp(static_cast<std::uint16_t>(flags.listen), static_cast<std::uint16_t>(flags.to),
                        flags.seed);
    if (!udp.ok()) {
        std::fprintf(stderr, "udp_proxy: cannot listen on 127.0.0.1:%ld\n", flags.listen);
        return 1;
    }
    udp.toTarget = flags.how;
    udp.toCaller = flags.how;
    std::printf("%u\n", udp.port());
    std::fflush(stdout);
    udp.run(flags.seconds);
    const proxy::ProxyCounts counts = udp.counts();
    std::fprintf(
        stderr,
        "udp_proxy: to the target %lld datagrams, %lld bytes; to the caller %lld datagrams, %lld bytes\n",
        counts.toTargetDatagrams, counts.toTargetBytes, counts.toCallerDatagrams, counts.toCallerBytes);
    return 0;
}
