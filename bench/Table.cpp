#include "Table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vbench {

namespace {

const char* const kFloor = "floor/qlabel";

struct Pair
{
    const char* title;
    const char* ours;
    const char* beside; ///< null: no peer
    const char* besideName;
    double maxRatio; ///< 0: no ratio target
    double maxMicroseconds; ///< 0: no absolute target (wall time only)
    double maxWallRatio = 0; ///< 0: no ratio target in wall time
};

const Pair kPairs[] = {
    // Instructions, and wall time where a wall-time target is given.
    {"styled question, one line", "styled/ours", "styled/qmessagebox", "QMessageBox", 2.0, 0},
    {"styled question, one line", "styled/ours", "styled/qmessagebox-exec", "QMessageBox::exec",
     2.0, 0},
    {"styled question, one line", "styled/ours", "styled/kmessagedialog", "KMessageDialog", 0, 0},
    {"styled question, one line", "styled/ours", "styled/before", "today (Qt's shadow)", 0, 0},
    {"styled question, two sentences", "styled-long/ours", "styled-long/qmessagebox", "QMessageBox",
     0.65, 0, 0.9},
    {"styled question, two sentences", "styled-long/ours", "styled-long/qmessagebox-exec",
     "QMessageBox::exec", 0.65, 0, 0.9},
    {"styled question, two sentences", "styled-long/ours", "styled-long/kmessagedialog",
     "KMessageDialog", 1.0, 0, 1.0},
    {"styled question, two sentences", "styled-long/ours", "styled-long/before",
     "today (Qt's shadow)", 0, 0},
    {"styled question, one line, settled", "styled-settled/ours", "styled-settled/qmessagebox-exec",
     "QMessageBox::exec, settled", 2.0, 0},
    {"styled question, two sentences, settled", "styled-long-settled/ours",
     "styled-long-settled/qmessagebox-exec", "QMessageBox::exec, settled", 0.65, 0, 0.9},
    {"styled question, Open() until answered", "styled-open/ours", "styled/ours", "Show()", 1.05,
     0},
    {"hover repaint, styled dialog button", "hover/ours", "hover/before", "today (Qt's shadow)",
     0.3, 0},
    {"simple question, reused", "simple/ours", "simple/qmessagebox", "QMessageBox", 0.25, 0},
    {"dialog shell", "shell/ours", "shell/qdialog", "QDialog", 0, 0},
    {"notice", "notice/ours", "notice/kmessagewidget", "KMessageWidget", 0.4, 0},
    {"notice", "notice/ours", "notice/before", "today (Qt's shadow)", 0, 0},
    {"notice, 14 nested tables (210 bytes)", "notice-nested/ours", "notice/ours",
     "a one-line notice", 0, 5000},
    {"balloon", "balloon/ours", "balloon/ktooltipwidget", "KToolTipWidget", 1.0, 0},
    {"balloon", "balloon/ours", "balloon/qtooltip", "QToolTip::showText", 0, 0},
    {"floor", kFloor, nullptr, "", 0, 0},
    {"fade frame (opacity 0.5)", "fade/ours", "frame/qlabel", "QLabel repaint", 0, 100},
    {"fade frame (opacity 0.5)", "fade/ours", "fade/before", "today (Qt's opacity effect)", 0.35,
     0},
    {"board: 20 fading, one frame", "board-fade-20/ours", "board-fade-1/ours", "1 fading", 20.0, 0},
    {"board: update of one key", "board-update/ours", nullptr, "", 0, 0},
    {"anchor-follow step", "follow/ours", "follow/bare", "anchor move alone", 0, 10},
};

const double* Find(const Figures& figures, const char* id)
{
    if (!id)
        return nullptr;
    const auto it = figures.find(id);
    return it == figures.end() ? nullptr : &it->second;
}

std::string Format(const double* value, Metric metric)
{
    if (!value)
        return "-";
    char text[64];
    if (metric == Metric::WallMicroseconds)
        std::snprintf(text, sizeof text, *value < 10 ? "%.2f us" : "%.1f us", *value);
    else if (metric == Metric::Count)
        std::snprintf(text, sizeof text, "%.1f", *value);
    else
        std::snprintf(text, sizeof text, "%.0f", *value);
    return text;
}

std::string Ratio(const double* a, const double* b)
{
    if (!a || !b || *b <= 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", *a / *b);
    return text;
}

} // namespace

const std::vector<int>& ScalingSizes()
{
    static const std::vector<int> sizes {10, 100, 1000, 10000};
    return sizes;
}

void PrintTimeTable(const Figures& figures, Metric metric, const char* how)
{
    const bool wall = metric == Metric::WallMicroseconds;
    const char* what = wall                      ? "Wall time"
                       : metric == Metric::Count ? "Count"
                                                 : "Instructions (callgrind Ir)";
    std::printf("\n%s per operation (%s)\n\n", what, how);
    std::printf(
        "| case | ours | beside | beside's | ours / beside | target | ours / floor | met |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    const double* floor = Find(figures, kFloor);
    for (const Pair& pair : kPairs) {
        const double* ours = Find(figures, pair.ours);
        const double* beside = Find(figures, pair.beside);
        std::string target = "-";
        std::string met = "-";
        // Targets are ratios of instructions; wall time has its own where one is set.
        const double maxRatio = wall ? pair.maxWallRatio : pair.maxRatio;
        if (metric == Metric::Count) {
            // Counts carry no targets of their own.
        } else if (maxRatio > 0) {
            char text[32];
            std::snprintf(text, sizeof text, "<= %.2f x", maxRatio);
            target = text;
            if (ours && beside)
                met = *ours / *beside <= maxRatio ? "met" : "MISSED";
            else
                met = ours ? "peer skipped" : "not built";
        } else if (pair.maxMicroseconds > 0) {
            char text[32];
            std::snprintf(text, sizeof text, "< %.0f us", pair.maxMicroseconds);
            target = text;
            if (wall && ours)
                met = *ours < pair.maxMicroseconds ? "met" : "MISSED";
            else if (!ours)
                met = "not built";
        }
        const bool isFloor = pair.ours == std::string(kFloor);
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %s |\n", pair.title,
                    Format(ours, metric).c_str(), pair.beside ? pair.besideName : "-",
                    Format(beside, metric).c_str(), Ratio(ours, beside).c_str(), target.c_str(),
                    isFloor ? "1.00" : Ratio(ours, floor).c_str(), met.c_str());
    }
}

void PrintScalingTable(const Figures& figures, Metric metric)
{
    struct Series
    {
        const char* id;
        const char* title;
    };
    const Series series[] = {
        {"scale/balloon-resize", "one root resize, N balloons"},
        {"scale/balloon-get", "CustomBallon::Get, N balloons"},
        {"scale/balloon-destroy", "CustomBallon::Destroy, N balloons"},
        {"scale/bulletin-fade", "one frame, N bulletins fading"},
    };
    std::printf("\nScaling (%s per operation; growth = log10 of the step from N/10 to N, "
                "1.00 is linear)\n\n",
                metric == Metric::WallMicroseconds ? "wall time" : "instructions");
    std::printf("| series |");
    for (int n : ScalingSizes())
        std::printf(" N = %d |", n);
    std::printf(" worst growth | linear or better |\n|---|");
    for (std::size_t i = 0; i < ScalingSizes().size(); ++i)
        std::printf("---|");
    std::printf("---|---|\n");
    for (const Series& s : series) {
        std::printf("| %s |", s.title);
        double worst = 0;
        bool complete = true;
        const double* previous = nullptr;
        std::vector<std::string> ids;
        for (int n : ScalingSizes())
            ids.push_back(std::string(s.id) + "/ours/" + std::to_string(n));
        for (const std::string& id : ids) {
            const double* value = Find(figures, id.c_str());
            std::printf(" %s |", Format(value, metric).c_str());
            if (!value)
                complete = false;
            if (value && previous && *previous > 0)
                worst = std::max(worst, std::log10(*value / *previous));
            previous = value;
        }
        const bool any = std::any_of(ids.begin(), ids.end(), [&figures](const std::string& id) {
            return Find(figures, id.c_str()) != nullptr;
        });
        if (!any) {
            std::printf(" - | not built |\n");
            continue;
        }
        // A decade costing up to 1.2 decades still reads as linear within the
        // noise of one run; anything steeper is a real super-linear term.
        std::printf(" %.2f | %s%s |\n", worst, worst <= 1.2 ? "met" : "MISSED",
                    complete ? "" : " (largest N not run)");
    }
}

void PrintHeapTable(const std::map<std::string, HeapResult>& heap)
{
    struct Row
    {
        const char* title;
        const char* ours;
        const char* beside;
        const char* besideName;
        double maxBytes;
    };
    const Row rows[] = {
        {"styled question", "styled/ours", "styled/qmessagebox", "QMessageBox", 0},
        {"styled question", "styled/ours", "styled/kmessagedialog", "KMessageDialog", 0},
        {"simple question", "simple/ours", "simple/qmessagebox", "QMessageBox", 0},
        {"dialog shell", "shell/ours", "shell/qdialog", "QDialog", 0},
        {"notice (100 alive)", "notice/ours", "notice/kmessagewidget", "KMessageWidget", 24576},
        {"notice (100 alive)", "notice/ours", "notice/before", "today (Qt's shadow)", 24576},
        {"balloon", "balloon/ours", "balloon/ktooltipwidget", "KToolTipWidget", 10240},
        {"balloon", "balloon/ours", "balloon/qtooltip", "QToolTip::showText", 10240},
        {"board: 1000 distinct posts, total (alive = posts)", "board-posts/ours", nullptr, "-",
         3.0 * 1024 * 1024},
        {"board: 10,000 updates of one key, total (alive = widgets made)", "board-updates/ours",
         nullptr, "-", 0},
        {"floor", kFloor, nullptr, "-", 0},
    };
    auto find = [&heap](const char* id) -> const HeapResult* {
        if (!id)
            return nullptr;
        const auto it = heap.find(id);
        return it == heap.end() ? nullptr : &it->second;
    };
    auto bytes = [](const HeapResult* r) -> std::string {
        if (!r)
            return "-";
        char text[96];
        std::snprintf(text, sizeof text, "%.0f B (%.0f live blocks, %d alive)", r->bytes,
                      r->allocations, r->alive);
        return text;
    };
    auto backing = [](const HeapResult* r) -> std::string {
        if (!r)
            return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%.0f B", r->backingStore);
        return text;
    };
    std::printf("\nHeap per live instance (backing store of top-level windows apart; "
                "median of the repetitions)\n\n");
    std::printf(
        "| case | ours | ours' backing store | beside | beside's | beside's backing store | "
        "ours / beside | target | met |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        const HeapResult* ours = find(row.ours);
        const HeapResult* beside = find(row.beside);
        std::string ratio = "-";
        if (ours && beside && beside->bytes > 0) {
            char text[32];
            std::snprintf(text, sizeof text, "%.2f", ours->bytes / beside->bytes);
            ratio = text;
        }
        std::string target = "-";
        std::string met = "-";
        if (row.maxBytes > 0) {
            char text[32];
            std::snprintf(text, sizeof text, "<= %.0f KB", row.maxBytes / 1024);
            target = text;
            met = ours ? (ours->bytes + ours->backingStore <= row.maxBytes ? "met" : "MISSED")
                       : "not built";
        }
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", row.title,
                    bytes(ours).c_str(), backing(ours).c_str(), row.besideName,
                    bytes(beside).c_str(), backing(beside).c_str(), ratio.c_str(), target.c_str(),
                    met.c_str());
    }
}

} // namespace vbench
