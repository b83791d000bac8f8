// Laying out and drawing a page of 1000 glyphs (50 lines of 20) with the
// "default" font at size 0.4 into a 1920 x 1080 target, as the menus and the
// results screen do each frame (target: at most 10 ms under llvmpipe on 8
// cores). Needs a display: xvfb-run -a -s "-screen 0 2560x1440x24" ./text_page_bench
#include "bench/support/BenchGLContext.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/FrameBuffer.h"

#include <benchmark/benchmark.h>


#include <string>
#include <vector>

namespace {

const int Width = 1920;
const int Height = 1080;
const int Lines = 50;
const int Columns = 20;

std::vector<std::string> page()
{
    const std::string letters = "PLAYER 1: 0! THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789";
    std::vector<std::string> lines;
    for (int i = 0; i < Lines; ++i)
        lines.push_back(letters.substr((i * 7) % (letters.size() - Columns), Columns));
    return lines;
}

void drawPage(BitmapFont &font, const std::vector<std::string> &lines)
{
    for (int i = 0; i < Lines; ++i) {
        font.layout(0.4f, lines[i].c_str(), 40.0f, 40.0f + float(i) * 20.8f, -1.0f, -1.0f);
        font.render();
    }
}

void BM_LayoutAndDrawPage(benchmark::State &state)
{
    BenchGLContext gl(state);
    if (!gl.ready())
        return;
    {
        BitmapFont font(FONT_ATLAS_STEM, glyphTable, 2.1f, 3.0f, 32.0f, 0, 0, 0, 0, 0.1f, 0.05f, -0.025f);
        const std::vector<std::string> lines = page();
        FrameBuffer target(Width, Height, 0, 0);
        target.bind();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, Width, Height, 0, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1, 1, 1, 1);
        // The driver compiles the program's variant at its first draw.
        drawPage(font, lines);
        glFinish();
        for (auto _ : state) {
            drawPage(font, lines);
            // Waits for the rasteriser, so that each page is counted whole.
            glFinish();
        }
        glDisable(GL_BLEND);
        target.release();
        state.SetLabel(reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
        state.SetItemsProcessed(state.iterations() * Lines * Columns);
    }
}

BENCHMARK(BM_LayoutAndDrawPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace
