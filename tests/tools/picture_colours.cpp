// picture_colours FILE WIDTH HEIGHT NAME=#RRGGBB/MINPIXELS...
// Checks a screenshot: its size, and that each named colour (within 24 levels per channel) covers
// at least MINPIXELS pixels. Says what failed and exits 1; exits 0 when everything holds.
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kTolerance = 24;

struct Probe {
    std::string name;
    int rgb[3] = {0, 0, 0};
    long minPixels = 0;
};

// Splits one argument at its first '=' and the first '/' after that, and reports false when the
// shape is wrong or the minimum is not above zero.
bool ParseProbe(const char* arg, Probe& p) {
    const char* eq = std::strchr(arg, '=');
    const char* slash = eq ? std::strchr(eq, '/') : nullptr;
    // In "=#RRGGBB/" the slash comes exactly 8 characters after the '='. This also guarantees that
    // the six digits read below exist.
    if (!eq || !slash || eq[1] != '#' || slash - eq != 8) return false;
    p.name.assign(arg, eq);
    // Takes two digits per channel: #FF8000 becomes 255, 128, 0.
    for (int c = 0; c < 3; ++c) p.rgb[c] = static_cast<int>(std::strtol(std::string(eq + 2 + 2 * c, 2).c_str(), nullptr, 16));
    p.minPixels = std::atol(slash + 1);
    return p.minPixels > 0;
}

} // namespace

int main(int argc, char** argv) {
    // A wrong call exits with 2, here and for a bad probe, which sets it apart from a picture that
    // fails its checks.
    if (argc < 4) {
        std::fprintf(stderr, "usage: picture_colours FILE WIDTH HEIGHT NAME=#RRGGBB/MINPIXELS...\n");
        return 2;
    }
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels gives four bytes per pixel whatever the file holds, which the i * 4
    // step below relies on.
    unsigned char* rgba = stbi_load(argv[1], &w, &h, &channels, 4);
    if (!rgba) {
        std::fprintf(stderr, "%s: not a picture\n", argv[1]);
        return 1;
    }
    int failures = 0;
    if (w != std::atoi(argv[2]) || h != std::atoi(argv[3])) {
        std::fprintf(stderr, "%s is %dx%d, expected %sx%s\n", argv[1], w, h, argv[2], argv[3]);
        // The probes still run after a wrong size, so one run reports every failure.
        ++failures;
    }
    for (int a = 4; a < argc; ++a) {
        Probe p;
        if (!ParseProbe(argv[a], p)) {
            std::fprintf(stderr, "bad probe '%s' (NAME=#RRGGBB/MINPIXELS)\n", argv[a]);
            stbi_image_free(rgba);
            return 2;
        }
        long count = 0;
        for (long i = 0; i < static_cast<long>(w) * h; ++i) {
            const unsigned char* px = rgba + i * 4;
            bool close = true;
            // The tolerance is inclusive: a wanted 200 accepts 176 to 224. Alpha is not compared.
            for (int c = 0; c < 3; ++c) close = close && std::abs(px[c] - p.rgb[c]) <= kTolerance;
            count += close ? 1 : 0;
        }
        if (count < p.minPixels) {
            std::fprintf(stderr, "%s: %ld pixels near %s, expected at least %ld\n", p.name.c_str(), count, argv[a], p.minPixels);
            ++failures;
        }
    }
    stbi_image_free(rgba);
    return failures == 0 ? 0 : 1;
}
