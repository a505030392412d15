// Reading and binding the largest kind of layout the game has: a job screen of about 150 nodes
// (pictures, labels, buttons, a scroll list of rows, bars) with three timelines, bound to a view
// that takes every member and resolves every selector, as the game's views do. Target: at most
// 2 ms median per read on a Release build.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "engine/base/Log.h"
#include "engine/layout/JsonReader.h"
#include "engine/layout/LayoutOwner.h"
#include "engine/layout/LayoutReader.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Layer.h"

namespace {

using namespace engine;

class BenchView : public Layer, public MemberAssigner, public SelectorResolver, public NodeLoadedListener {
public:
    static RefPtr<BenchView> create() { return RefPtr<BenchView>(new BenchView()); }
    bool onAssignMember(Ref* target, const char* name, Node* node) override {
        if (target != this) return false;
        members_[name] = node;
        return true;
    }
    ControlHandler onResolveControlSelector(Ref* target, const char* name) override {
        if (target != this) return {};
        std::string selector = name;
        return [this, selector](Ref*, ControlEvent) { last_ = selector; };
    }
    void onNodeLoaded(Node*, NodeLoader*) override { ++loaded_; }
    size_t memberCount() const { return members_.size(); }

private:
    BenchView() = default;
    std::map<std::string, RefPtr<Node>> members_;
    std::string last_;
    int loaded_ = 0;
};

std::string num(int v) {
    return std::to_string(v);
}

std::string sprite(const std::string& frame, int x, int y, const std::string& extra = "") {
    return R"({"class": "Sprite", "frame": ")" + frame + R"(", "position": [)" + num(x) + ", " + num(y) +
           "]" + extra + "}";
}

std::string label(const std::string& text, int x, int y, const std::string& extra = "") {
    return R"({"class": "Label", "font": "fonts/test.fnt", "fontSize": 24, "text": ")" + text +
           R"(", "position": [)" + num(x) + ", " + num(y) + "]" + extra + "}";
}

std::string button(const std::string& member, const std::string& selector, int x, int y,
                   const std::string& children) {
    return R"({"class": "ControlButton", "member": ")" + member + R"(", "position": [)" + num(x) + ", " +
           num(y) +
           R"(], "preferredSize": [120, 64], "backgrounds": {"normal": "nine.png", "highlighted": "plain.png"},
            "titles": {"normal": "AB"}, "selector": {"name": ")" +
           selector + R"(", "events": ["touchDown", "touchUpInside"]}, "children": [)" + children + "]}";
}

// A job screen: background and dimming, a header, a menu of ten buttons with badges, a list of
// fifteen item rows in a scroll view, a footer, ten animated effect pictures and the dialog slot.
std::string makeLayout() {
    std::string s = R"({"atlases": ["atlas/atlas.plist"],
  "timelines": [{"name": "Default Timeline", "duration": 2.0}, {"name": "startFever", "duration": 1.5},
                {"name": "feverTime", "duration": 1.0, "chained": "feverTime"}],
  "autoPlay": "Default Timeline",
  "root": {"class": "BenchView", "size": {"width": 100, "height": 100, "units": "percent"}, "children": [)";
    s += sprite("plain.png", 320, 568, R"(, "member": "imgBg", "scale": 20)") + ",";
    s += R"({"class": "LayerColor", "member": "layerGray", "opacity": 0},)";
    // Header: 4 pictures, 4 labels.
    s +=
        R"({"class": "Node", "member": "header", "position": {"x": 0, "y": 120, "corner": "topLeft"}, "children": [)";
    for (int i = 0; i < 4; ++i) s += sprite(i % 2 ? "gauge.png" : "trimmed.png", 80 + i * 150, 60) + ",";
    for (int i = 0; i < 4; ++i)
        s += label("AB中文", 80 + i * 150, 20, i == 0 ? R"(, "member": "sceneTitleLabel")" : "") +
             (i < 3 ? "," : "");
    s += "]},";
    // Menu: ten buttons, each with a badge label.
    s += R"({"class": "Node", "member": "menus", "position": [0, 700], "children": [)";
    for (int i = 0; i < 10; ++i)
        s += button("btnMenu" + num(i), "onMenu", 70 + (i % 5) * 125, 80 + (i / 5) * 90,
                    label("Ci", 50, 30, R"(, "member": "labelBadge)" + num(i) + "\"")) +
             (i < 9 ? "," : "");
    s += "]},";
    // Item list: fifteen rows of a picture, two labels, a button with its price, an icon, a gauge.
    s += R"({"class": "ScrollView", "member": "itemList", "size": [600, 500], "position": [20, 150],
           "direction": "vertical", "container": {"class": "Node", "size": [600, 1500]}, "children": [)";
    for (int i = 0; i < 15; ++i) {
        int y = 1450 - i * 100;
        s += R"({"class": "Sprite", "frame": "nine.png", "scale": [25, 4], "position": [300, )" + num(y) +
             R"(], "tag": )" + num(i + 1) + "},";
        s += label("中文AB", 120, y + 20) + "," + label("Ci%", 120, y - 20) + ",";
        s += button("btnItem" + num(i), "onItem", 520, y, label("AB", 60, 32)) + ",";
        s += sprite("trimmed.png", 40, y) + ",";
        s +=
            R"({"class": "ProgressTimer", "frame": "gauge.png", "midpoint": [0, 0.5], "barChangeRate": [1, 0],
                 "percentage": )" +
            num(i * 6) + R"(, "position": [300, )" + num(y - 35) + "]}" + (i < 14 ? "," : "");
    }
    s += "]},";
    // Footer: five buttons with captions.
    s += R"({"class": "Node", "member": "footer", "position": [0, 0], "children": [)";
    for (int i = 0; i < 5; ++i)
        s += button("btnFooter" + num(i), "onFooter", 64 + i * 128, 50, label("AB", 60, 20)) + ",";
    s += label("AB中文", 320, 110, R"(, "member": "labelMoney")") + "]},";
    // Effects: ten pictures animated by the three timelines.
    for (int i = 0; i < 10; ++i) {
        s += sprite("plain.png", 64 * i, 900,
                    R"(, "keyframes": {
            "Default Timeline": {"position": [{"time": 0, "value": [)" +
                        num(64 * i) + R"(, 900]}, {"time": 2.0, "value": [)" + num(64 * i) +
                        R"(, 1000], "easing": "out"}],
                                 "opacity": [{"time": 0, "value": 0}, {"time": 0.5, "value": 255}]},
            "startFever": {"scale": [{"time": 0, "value": 0.2, "easing": "inOut"}, {"time": 1.5, "value": 1}],
                           "rotation": [{"time": 0, "value": 0}, {"time": 1.5, "value": 360}]},
            "feverTime": {"color": [{"time": 0, "value": [255, 255, 255]}, {"time": 0.5, "value": [255, 80, 80]},
                                    {"time": 1.0, "value": [255, 255, 255]}],
                          "visible": [{"time": 0, "value": true}, {"time": 0.9, "value": false}]}})") +
             ",";
    }
    s += R"({"class": "Node", "tag": 88, "member": "dialogSlot"}]}})";
    return s;
}

struct Setup {
    Setup() {
        setLogSink([](const std::string&) {});
        FileUtils::getInstance().setSearchPaths({CLUBROOM_TEST_DATA});
        library = LoaderRegistry::createWithBuiltIns();
        auto loader = LayerLoader::loader();
        loader->setCreateFunction([] { return RefPtr<Node>(BenchView::create()); });
        library->addLoader("BenchView", loader.get());
        layout = makeLayout();
    }
    RefPtr<LoaderRegistry> library;
    std::string layout;
};

Setup& setup() {
    static Setup s;
    return s;
}

// Nodes the layout itself declares (the tree holds more: letters, backgrounds, titles).
int countLayoutNodes(const std::string& layout) {
    int count = 0;
    for (size_t at = layout.find("\"class\""); at != std::string::npos; at = layout.find("\"class\"", at + 1))
        ++count;
    return count;
}

void BM_ReadAndBindLargeLayout(benchmark::State& state) {
    Setup& s = setup();
    size_t members = 0;
    for (auto _ : state) {
        LayoutReader reader(s.library.get());
        RefPtr<Node> root = reader.readText(s.layout, "bench.json");
        state.PauseTiming();
        if (!root || !reader.getWarnings().empty()) {
            state.SkipWithError((root ? reader.getWarnings().front() : reader.getLastError()).c_str());
            break;
        }
        members = static_cast<BenchView*>(root.get())->memberCount();
        root.reset();  // the tree's destruction is not part of reading it
        state.ResumeTiming();
    }
    state.counters["nodes"] = countLayoutNodes(s.layout);
    state.counters["members"] = static_cast<double>(members);
}
BENCHMARK(BM_ReadAndBindLargeLayout)->Unit(benchmark::kMicrosecond);

// The JSON text alone, to tell parsing from building.
void BM_ParseLargeLayoutJson(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        Value v;
        std::string error;
        benchmark::DoNotOptimize(JsonReader::parse(s.layout, v, error));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.layout.size()));
}
BENCHMARK(BM_ParseLargeLayoutJson)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
