// Composing a full-screen skin frame: blend, region and composition against copying the frame.
#include "bench/ratioreporter.h"
#include "controls/skin.h"

#include <benchmark/benchmark.h>

namespace {

using namespace palora::controls;

QImage Filled(int width, int height, QImage::Format format, QColor colour) {
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

// Pieces of the sizes our artwork uses, with soft-edged masks.
SkinPieces Pieces() {
    SkinPieces p;
    auto piece = [](int w, int h) {
        return Filled(w, h, QImage::Format_BGR888, QColor(120, 80, 40));
    };
    // Coverage climbs by 16 a pixel from the top and left edges and stops at 255: the pixel at x =
    // 3, y = 10 gets 48, and from 16 pixels in on both axes min(x, y) gives 256 or more, which the
    // clamp keeps from wrapping in a uchar.
    auto mask = [](int w, int h) {
        QImage m(w, h, QImage::Format_Grayscale8);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                m.scanLine(y)[x] = static_cast<uchar>(std::min(255, 16 * std::min(x, y)));
        return m;
    };
    p.t0 = piece(60, 64), p.t0Mask = mask(60, 64);
    p.t1 = piece(32, 20), p.t1Mask = mask(32, 20);
    p.t2 = piece(60, 64), p.t2Mask = mask(60, 64);
    p.m0 = piece(18, 32), p.m0Mask = mask(18, 32);
    p.m2 = piece(17, 32), p.m2Mask = mask(17, 32);
    p.b0 = piece(60, 64), p.b0Mask = mask(60, 64);
    p.b1 = piece(32, 24), p.b1Mask = mask(32, 24);
    p.b2 = piece(58, 64), p.b2Mask = mask(58, 64);
    return p;
}

// Built on the first call and then shared, so the benchmarks all read the same pixels.
const QImage &Background() {
    static const QImage background =
        Filled(1920, 1080, QImage::Format_BGR888, QColor(200, 190, 170));
    return background;
}

void BM_FrameCopy(benchmark::State &state) {
    for (auto _ : state) {
        // copy() duplicates the pixels; a plain assignment would only share them, and there would
        // be no frame copy to compare with.
        QImage copy = Background().copy();
        benchmark::DoNotOptimize(copy.bits());
    }
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond);

void BM_ComposeAndRegion(benchmark::State &state) {
    // The pieces are made before the loop, so their cost stays out of the timing.
    const SkinPieces pieces = Pieces();
    for (auto _ : state) {
        const SkinFrame frame = ComposeSkinFrame(1920, 1080, Background(), pieces);
        const QRegion region = RegionFromMask(frame.mask);
        benchmark::DoNotOptimize(region.rectCount());
    }
}
BENCHMARK(BM_ComposeAndRegion)->Unit(benchmark::kMillisecond);

void BM_Blend(benchmark::State &state) {
    // Every mask pixel is 128, neither clear nor opaque, so each one calls for a real mix of two
    // colours.
    const QImage mask = Filled(1920, 1080, QImage::Format_Grayscale8, QColor(128, 128, 128));
    // The picture is not reset between iterations, which keeps a refill out of the measurement.
    QImage picture = Filled(1920, 1080, QImage::Format_BGR888, Qt::white);
    for (auto _ : state) {
        BlendThroughMask(Background(), picture, mask);
        benchmark::DoNotOptimize(picture.bits());
    }
}
BENCHMARK(BM_Blend)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // These strings must match the function names registered with BENCHMARK above; renaming a
    // function means changing it here too.
    return palora::bench::RunWithRatios(
        argc, argv,
        {{"compose + region of a 1920 x 1080 frame vs one frame copy", "BM_ComposeAndRegion",
          "BM_FrameCopy", "report"},
         {"blend of a 1920 x 1080 frame, all half-covered, vs one frame copy", "BM_Blend",
          "BM_FrameCopy", "report"}});
}
