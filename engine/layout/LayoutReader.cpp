/*
 * Builds a node tree from a layout document and connects it to its owner. The top-level keys and
 * then the nodes are read into a Builder, which lives for one call; only when that has gone
 * through are members and selectors bound, the AnimationManager filled and the listeners told. An
 * error stops the reading: its text ends up in the Builder's error, directly or copied from the
 * node's props, and fail turns it into a logged message and a null root. A warning is recorded and
 * the reading goes on.
 */
#include "engine/layout/LayoutReader.h"

#include <optional>

#include "engine/base/Log.h"
#include "engine/layout/JsonReader.h"
#include "engine/layout/KeyframeParser.h"
#include "engine/layout/LayoutOwner.h"
#include "engine/layout/LayoutPicture.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

struct EventName {
    const char* name;
    ControlEvent event;
};
// The names are repeated in the error text of readTarget, so a new event has to be added in both
// places.
constexpr EventName kEvents[] = {
    {"touchDown", ControlEvent::TouchDown},
    {"dragInside", ControlEvent::DragInside},
    {"dragOutside", ControlEvent::DragOutside},
    {"dragEnter", ControlEvent::DragEnter},
    {"dragExit", ControlEvent::DragExit},
    {"touchUpInside", ControlEvent::TouchUpInside},
    {"touchUpOutside", ControlEvent::TouchUpOutside},
    {"touchCancel", ControlEvent::TouchCancel},
    {"valueChanged", ControlEvent::ValueChanged},
};

// "member" and "selector" name a target: the layout's root unless they say "owner".
struct Declared {
    std::string name;
    bool targetIsOwner = false;
    // ControlEvent bits joined with OR; stays 0 for a member.
    uint32_t events = 0;
};

// Fills in d, which arrives with the caller's defaults, from the short form "title" or the long
// form {"name": "title", "target": "owner"}. nullopt means that the reason is already in props.
std::optional<Declared> readTarget(const Value& v, Declared d, NodeProperties& props, const std::string& key,
                                   bool withEvents) {
    if (v.getType() == Value::Type::String) {
        d.name = v.asString();
    } else if (v.getType() == Value::Type::Map) {
        for (const auto& [k, item] : v.asValueMap()) {
            if (k == "name" && item.getType() == Value::Type::String) {
                d.name = item.asString();
            } else if (k == "target" && item.getType() == Value::Type::String &&
                       (item.asString() == "owner" || item.asString() == "root")) {
                d.targetIsOwner = item.asString() == "owner";
            } else if (k == "events" && withEvents && item.getType() == Value::Type::Vector) {
                // A list replaces the default event and does not add to it: ["touchDown"] alone
                // drops touchUpInside.
                d.events = 0;
                for (const Value& e : item.asValueVector()) {
                    // Zero stands for no match, which works because the events are distinct
                    // non-zero bits.
                    uint32_t bit = 0;
                    for (const EventName& n : kEvents)
                        if (e.getType() == Value::Type::String && e.asString() == n.name)
                            bit = static_cast<uint32_t>(n.event);
                    if (!bit) {
                        std::string message = "\"" + key + "\".\"events\": unknown control event ";
                        if (e.getType() == Value::Type::String) {
                            message += '"';
                            message += e.asString();
                            message += '"';
                        } else {
                            message += NodeProperties::describe(e);
                        }
                        message +=
                            " (touchDown, dragInside, dragOutside, dragEnter, dragExit, touchUpInside, "
                            "touchUpOutside, touchCancel, valueChanged)";
                        props.failWith(message);
                        return std::nullopt;
                    }
                    d.events |= bit;
                }
            } else {
                // Known keys with a wrong value arrive here too, such as a "target" of "parent" or
                // "events" on a member.
                std::string allowed = withEvents
                                          ? "\"name\", \"target\" (\"owner\" or \"root\") and \"events\""
                                          : "\"name\" and \"target\" (\"owner\" or \"root\")";
                props.failWith("\"" + key + "\".\"" + k + "\": expected only " + allowed + ", got " +
                               NodeProperties::describe(item));
                return std::nullopt;
            }
        }
    } else {
        props.fail(key, "a name or an object with \"name\" and \"target\"", v);
        return std::nullopt;
    }
    if (d.name.empty()) {
        props.failWith("\"" + key + "\" needs a non-empty name");
        return std::nullopt;
    }
    // An empty "events" array gets this far, having cleared the default; a button that reacts to
    // nothing is refused.
    if (withEvents && d.events == 0) {
        props.failWith("\"" + key + "\".\"events\" lists no control event");
        return std::nullopt;
    }
    return d;
}

// Finds a readable name for messages, "member" before "name", in either the short or the object
// form. It works on the raw map because its result goes into the node path with which the
// NodeProperties are made.
std::string hintOf(const ValueMap& props) {
    for (const char* key : {"member", "name"}) {
        const Value& v = valueAt(props, key);
        if (v.getType() == Value::Type::String) return v.asString();
        if (v.getType() == Value::Type::Map) {
            const Value& n = valueAt(v.asValueMap(), "name");
            if (n.getType() == Value::Type::String) return n.asString();
        }
    }
    return "";
}

}  // namespace

// The state of one reading. build fills the lists while it walks down the document, and the bind,
// animation and announce steps use them afterwards. A method that returns false or null has put
// the reason in error.
struct LayoutReader::Builder {
    struct Timeline {
        std::string name;
        float duration = 0;
        // Name of another declared timeline, or empty for none.
        std::string chained;
    };
    struct Built {
        // Held until the reading ends: a target may detach a node it was given.
        RefPtr<Node> node;
        // Not held here, so the library's loader has to outlive the reading; binding and
        // announcing still use it.
        NodeLoader* loader;
        std::string path;
        std::optional<Declared> member;
        std::optional<Declared> selector;
    };

    LayoutReader& reader;
    std::vector<Timeline> timelines;
    // Parents before their children, as build adds a node before it goes into the nodes below.
    std::vector<Built> preorder;
    // Indices into preorder, in the order the nodes are finished. For a root with children A and
    // B, where A has a child C, preorder is root, A, C, B and this list is 2, 1, 3, 0.
    std::vector<size_t> postorder;
    // Collected here because the AnimationManager is made only after the whole tree has been read.
    std::vector<std::pair<RefPtr<Node>, KeyframeParser::Track>> tracks;
    std::string error;

    // Also serves as the test whether a timeline is declared; 0 is a valid duration, so callers
    // have to test the optional and not the number.
    std::optional<float> durationOf(const std::string& name) const {
        for (const Timeline& t : timelines)
            if (t.name == name) return t.duration;
        return std::nullopt;
    }

    bool readTimelines(const Value& v) {
        if (v.getType() != Value::Type::Vector) {
            error = std::string("\"timelines\": expected an array, got ") + NodeProperties::describe(v);
            return false;
        }
        const ValueVector& list = v.asValueVector();
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = "\"timelines\"[" + std::to_string(i) + "]";
            if (list[i].getType() != Value::Type::Map) {
                error = at + ": expected an object, got " + NodeProperties::describe(list[i]);
                return false;
            }
            Timeline t;
            bool hasDuration = false;
            for (const auto& [k, item] : list[i].asValueMap()) {
                bool ok = false;
                if (k == "name" || k == "chained") {
                    ok = item.getType() == Value::Type::String && !item.asString().empty();
                    // The conditional picks the field to assign to, so both keys share one check
                    // and one message.
                    if (ok) (k == "name" ? t.name : t.chained) = item.asString();
                } else if (k == "duration") {
                    ok = NodeProperties::toFloat(item, t.duration) && t.duration >= 0;
                    hasDuration = true;
                } else {
                    error = at + ": a timeline has only \"name\", \"duration\" and \"chained\", not \"" + k +
                            "\"";
                    return false;
                }
                if (!ok) {
                    error = at + ".\"" + k + "\": expected " +
                            (k == "duration" ? "a number of seconds of at least 0" : "a non-empty string") +
                            ", got " + NodeProperties::describe(item);
                    return false;
                }
            }
            if (t.name.empty() || !hasDuration) {
                error = at + ": a timeline needs \"name\" and \"duration\"";
                return false;
            }
            // Asked before the push, or the timeline would find itself.
            if (durationOf(t.name)) {
                error = at + ": a second timeline named \"" + t.name + "\"";
                return false;
            }
            timelines.push_back(t);
        }
        // A second pass, so a timeline can chain to one further down: "intro" may name "loop"
        // although "loop" is declared after it.
        for (const Timeline& t : timelines)
            if (!t.chained.empty() && !durationOf(t.chained)) {
                error = "timeline \"" + t.name + "\" chains to \"" + t.chained + "\", which is not declared";
                return false;
            }
        return true;
    }

    // Makes the node of one object and, by calling itself through buildNodeProperties and
    // buildChildren, the nodes below it. parent is handed to the loader for creation; attaching
    // the finished node is left to the caller. parentSize is what the node's own measures are
    // resolved against. The depth of the recursion is bounded by the nesting limit of JsonReader.
    RefPtr<Node> build(const Value& v, Node* parent, Size parentSize, const std::string& path) {
        if (v.getType() != Value::Type::Map) {
            error = "node " + path + ": expected a node object, got " + NodeProperties::describe(v);
            return nullptr;
        }
        const ValueMap& map = v.asValueMap();
        std::string hint = hintOf(map);
        // Messages show, say, root.children[2] ("title"). Paths of the nodes below are built from
        // the plain path, so the hints do not pile up.
        NodeProperties props(map, hint.empty() ? path : path + " (\"" + hint + "\")", parentSize);

        std::optional<std::string> className = props.getString("class");
        if (!className) {
            error = props.hasError() ? props.getError()
                                     : "node " + props.getNodePath() + ": \"class\" is missing";
            return nullptr;
        }
        NodeLoader* loader = reader.library_->findLoader(*className);
        if (!loader) {
            error = "node " + props.getNodePath() + ": unknown class \"" + *className +
                    "\" (no loader is registered under that name)";
            return nullptr;
        }
        // createNode takes no properties, so they are reachable through the reader for just this
        // call. The pointer is to a local variable and must be cleared before anything else runs.
        reader.creating_ = &props;
        RefPtr<Node> node = loader->createNode(parent, reader);
        reader.creating_ = nullptr;
        if (!node) {
            error =
                "node " + props.getNodePath() + ": the loader of class \"" + *className + "\" made no node";
            return nullptr;
        }
        loader->applyProperties(node.get(), props, reader);

        Built built{node, loader, props.getNodePath(), std::nullopt, std::nullopt};
        readTargets(props, *loader, built);
        LayoutPosition ownPosition;
        // Without a "position" of its own, the node's keyframes start from a default
        // LayoutPosition.
        if (auto p = props.getPosition("position")) ownPosition = *p;
        auto durationOfFn = [this](const std::string& name) { return durationOf(name); };
        for (auto& track : KeyframeParser::parse(props, durationOfFn, ownPosition))
            tracks.emplace_back(node, std::move(track));
        // One check covers applyProperties, the targets and the keyframes, which all leave their
        // errors in props. It has to come before the nodes below are built, so the error nearest
        // the root is the one reported.
        if (props.hasError()) {
            error = props.getError();
            return nullptr;
        }
        // Taken before the push, because the nodes below are appended behind this one and back()
        // would then be another node.
        const size_t index = preorder.size();
        preorder.push_back(std::move(built));

        // Before the children, so that getChildParent is asked when the node properties are
        // already in place.
        if (!buildNodeProperties(props, *loader, node.get(), path)) return nullptr;
        if (!buildChildren(props, *loader, node.get(), path)) return nullptr;
        // Asked last, when the loader, "children" and the node properties have had their turn; any
        // earlier, keys still to be read would be reported.
        for (const std::string& key : props.getUnusedKeys())
            reader.warn(props.getNodePath(),
                        "unknown key \"" + key + "\" ignored (kind " + loader->getKindName() + ")");
        postorder.push_back(index);
        return node;
    }

    // "member" and "selector": what the node hands to its owner or root once the tree stands.
    void readTargets(NodeProperties& props, NodeLoader& loader, Built& built) {
        if (const Value* m = props.find("member"))
            built.member = readTarget(*m, Declared{}, props, "member", false);
        const Value* s = props.find("selector");
        if (!s) return;
        if (loader.getSelectorKind() == SelectorKind::None) {
            props.failWith(
                std::string("\"selector\" applies only to control buttons and menu items, not to ") +
                loader.getKindName());
            return;
        }
        // Used when "selector" gives no "events". The mask matters for control buttons alone, as
        // bindSelectors records 0 for a menu item and passes none on.
        Declared defaults;
        defaults.events = static_cast<uint32_t>(ControlEvent::TouchUpInside);
        built.selector =
            readTarget(*s, defaults, props, "selector", loader.getSelectorKind() == SelectorKind::Control);
    }

    // The nodes a loader takes as properties (a button's pictures, a scroll view's content).
    bool buildNodeProperties(NodeProperties& props, NodeLoader& loader, Node* node, const std::string& path) {
        for (const std::string& key : loader.getNodePropertyKeys()) {
            const Value* sub = props.find(key);
            if (!sub) continue;
            // Measured against the node's size, which applyProperties must therefore have set by
            // now.
            RefPtr<Node> value = build(*sub, node, node->getContentSize(), path + "." + key);
            if (!value) return false;
            // The value arrives complete with its own children. The loader may still refuse it,
            // for instance by its kind, by leaving an error in props.
            loader.setNodeProperty(node, key, value.get(), props);
            if (props.hasError()) {
                error = props.getError();
                return false;
            }
        }
        return true;
    }

    bool buildChildren(NodeProperties& props, NodeLoader& loader, Node* node, const std::string& path) {
        const Value* children = props.find("children");
        if (!children) return true;
        if (children->getType() != Value::Type::Vector) {
            error = "node " + props.getNodePath() + ": \"children\" expected an array of nodes, got " +
                    NodeProperties::describe(*children);
            return false;
        }
        // Children may belong in another node than the one that lists them; size and attachment
        // both follow this one.
        Node* into = loader.getChildParent(node);
        const ValueVector& list = children->asValueVector();
        for (size_t i = 0; i < list.size(); ++i) {
            RefPtr<Node> child =
                build(list[i], into, into->getContentSize(), path + ".children[" + std::to_string(i) + "]");
            if (!child) return false;
            // Attached after its whole subtree has been built, in document order.
            into->addChild(child.get());
        }
        return true;
    }

    // The document's keys besides "root": the timelines, the timeline played on entry and the
    // atlases, which are loaded before any node so every frame name below can be found.
    bool readTopLevel(const ValueMap& top, std::string& autoPlay) {
        for (const auto& [key, v] : top) {
            if (key == "timelines") {
                if (!readTimelines(v)) return false;
            } else if (key == "autoPlay") {
                if (v.getType() != Value::Type::String)
                    return failed(std::string("\"autoPlay\": expected a timeline name, got ") +
                                  NodeProperties::describe(v));
                autoPlay = v.asString();
            } else if (key == "atlases") {
                bool ok = v.getType() == Value::Type::Vector;
                for (const Value& atlas : v.asValueVector())
                    ok = ok && atlas.getType() == Value::Type::String;
                if (!ok)
                    return failed(std::string("\"atlases\": expected an array of atlas file names, got ") +
                                  NodeProperties::describe(v));
                // The result is ignored: an atlas that cannot be loaded is a warning, and the
                // layout is still built.
                for (const Value& atlas : v.asValueVector())
                    LayoutPicture::loadAtlas(atlas.asString(), reader, "");
            } else if (key != "root") {
                // Just a warning, so a document with extra keys can still be read.
                reader.warn("", "unknown top-level key \"" + key + "\" ignored");
            }
        }
        // Tested after the loop because "autoPlay" may be visited before "timelines". An empty
        // name means that nothing is played.
        if (!autoPlay.empty() && !durationOf(autoPlay))
            return failed("\"autoPlay\" names \"" + autoPlay + "\", which \"timelines\" does not declare");
        return true;
    }

    // Returns false so that a caller can set the error and leave in one statement.
    bool failed(std::string message) {
        error = std::move(message);
        return false;
    }

    // Offers the named nodes to their targets, parents before children, and records the outcome as
    // a binding whether or not it was taken. A refusal does not undo the reading.
    void bindMembers(Node* root) {
        for (const Built& b : preorder) {
            if (!b.member) continue;
            const Declared& m = *b.member;
            // Set before the target is asked, so the node already carries its name in
            // onAssignMember and keeps it when refused.
            b.node->setMemberName(m.name);
            Ref* target = m.targetIsOwner ? reader.owner_ : root;
            LayoutBinding binding{LayoutBinding::Kind::Member,
                                  m.name,
                                  m.targetIsOwner,
                                  b.path,
                                  b.node->getTypeName(),
                                  0,
                                  false};
            if (!target) {
                reader.warn(b.path, "member \"" + m.name +
                                        "\" targets the owner, but the layout was read without one");
            } else if (auto* assigner = dynamic_cast<MemberAssigner*>(target)) {
                binding.bound = assigner->onAssignMember(target, m.name.c_str(), b.node.get());
            }
            // The test for target keeps a missing owner from being reported twice.
            if (target && !binding.bound)
                reader.warn(b.path, "member \"" + m.name + "\" was not taken by its target");
            reader.bindings_.push_back(std::move(binding));
        }
    }

    // Asks the targets for handlers and gives those it gets to the loader, which knows how to
    // attach them. Like bindMembers it records a binding in either case.
    void bindSelectors(Node* root) {
        for (const Built& b : preorder) {
            if (!b.selector) continue;
            const Declared& s = *b.selector;
            const bool control = b.loader->getSelectorKind() == SelectorKind::Control;
            Ref* target = s.targetIsOwner ? reader.owner_ : root;
            LayoutBinding binding{
                control ? LayoutBinding::Kind::ControlSelector : LayoutBinding::Kind::MenuItemSelector,
                s.name,
                s.targetIsOwner,
                b.path,
                b.node->getTypeName(),
                control ? s.events : 0,
                false};
            // The cast of a null owner is null as well, so a layout read without an owner ends in
            // the warning below.
            auto* resolver = dynamic_cast<SelectorResolver*>(target);
            if (resolver && control) {
                // An empty handler tests false and counts as not resolved.
                if (ControlHandler handler = resolver->onResolveControlSelector(target, s.name.c_str())) {
                    b.loader->setControlHandler(b.node.get(), target, std::move(handler), s.events);
                    binding.bound = true;
                }
            } else if (resolver) {
                if (MenuHandler handler = resolver->onResolveMenuItemSelector(target, s.name.c_str())) {
                    b.loader->setMenuHandler(b.node.get(), std::move(handler));
                    binding.bound = true;
                }
            }
            if (!binding.bound)
                reader.warn(b.path, "selector \"" + s.name + "\" was not resolved by its " +
                                        (s.targetIsOwner ? "owner" : "root") + "; the " +
                                        (control ? "button" : "menu item") + " has no handler");
            reader.bindings_.push_back(std::move(binding));
        }
    }

    // Moves the collected tracks into a new manager, so it can be called once per reading. The
    // timelines go in before the tracks that refer to them by name.
    RefPtr<AnimationManager> makeAnimations(Node* root, const std::string& autoPlay) {
        RefPtr<AnimationManager> manager = AnimationManager::create();
        manager->setRootNode(root);
        for (const Timeline& t : timelines) manager->addTimeline(t.name, t.duration, t.chained);
        for (auto& [node, track] : tracks) manager->addTrack(track.timeline, node, std::move(track.track));
        manager->setAutoPlayTimeline(autoPlay);
        return manager;
    }

    // Children first, so a node that arranges itself finds its children ready.
    void announceLoaded() {
        for (size_t index : postorder) {
            const Built& b = preorder[index];
            if (auto* listener = dynamic_cast<NodeLoadedListener*>(b.node.get()))
                listener->onNodeLoaded(b.node.get(), b.loader);
        }
    }
};

// A null library is replaced by a registry with the built-in loaders, so build can use library_
// without a test.
LayoutReader::LayoutReader(LoaderRegistry* library) : library_(library) {
    if (!library_) library_ = LoaderRegistry::createWithBuiltIns();
}

void LayoutReader::warn(const std::string& nodePath, const std::string& message) {
    note(nodePath, message);
    // note has just appended the full text with file and node, so the log gets the same line as
    // the list.
    engine::logLine(warnings_.back());
}

// Records the message without logging it, which is the difference from warn. An empty node path
// marks a message about the document as a whole.
void LayoutReader::note(const std::string& nodePath, const std::string& message) {
    warnings_.push_back("layout " + file_ + ": " + (nodePath.empty() ? "" : "node " + nodePath + ": ") +
                        message);
}

// Drops the animation manager and bindings, so a failed reading leaves no results behind; the
// warnings stay for the caller. The null result lets callers end with return fail(...).
RefPtr<Node> LayoutReader::fail(const std::string& message) {
    error_ = "layout " + file_ + ": " + message;
    engine::logLine(error_);
    animationManager_.reset();
    bindings_.clear();
    return nullptr;
}

RefPtr<Node> LayoutReader::readFile(const std::string& file, Ref* owner, Size parentSize) {
    std::optional<std::string> data = FileUtils::getInstance().readFile(file);
    if (!data) {
        // readText does this resetting otherwise; fail needs the new name, and old warnings would
        // look like this file's.
        file_ = file;
        error_.clear();
        warnings_.clear();
        return fail("file not found in the content folders");
    }
    return readText(*data, file, owner, parentSize);
}

RefPtr<Node> LayoutReader::readText(std::string_view data, const std::string& name, Ref* owner,
                                    Size parentSize) {
    // The results of the previous reading go first, so one reader can be used again. The name has
    // to be set before anything can warn or fail, since it opens the messages.
    file_ = name;
    owner_ = owner;
    error_.clear();
    warnings_.clear();
    bindings_.clear();
    animationManager_.reset();

    Value document;
    std::string parseError;
    if (!JsonReader::parse(data, document, parseError)) return fail(parseError);
    if (document.getType() != Value::Type::Map)
        return fail(std::string("expected a document object at the top level, got ") +
                    NodeProperties::describe(document));
    const ValueMap& top = document.asValueMap();

    // Holds references to the nodes until this function returns, so a node that a target detaches
    // stays alive through the later steps.
    Builder builder{*this, {}, {}, {}, {}, {}};
    std::string autoPlay;
    // Must come before build: keyframes look up their timelines, and pictures their atlas frames,
    // while the nodes are read.
    if (!builder.readTopLevel(top, autoPlay)) return fail(builder.error);
    auto rootValue = top.find("root");
    if (rootValue == top.end()) return fail("the document has no \"root\" node");

    // The root has no parent node; parentSize stands in for one when its position and size are
    // worked out.
    RefPtr<Node> root = builder.build(rootValue->second, nullptr, parentSize, "root");
    if (!root) return fail(builder.error);

    // Bound only once the whole tree stands, so a broken file hands nothing to its targets.
    builder.bindMembers(root.get());
    builder.bindSelectors(root.get());
    // Stored before the listeners are told, so the manager is already in place when onNodeLoaded
    // runs.
    animationManager_ = builder.makeAnimations(root.get(), autoPlay);
    builder.announceLoaded();
    // Armed now, played from when the root enters the stage: the actions wait, paused, until then.
    if (!autoPlay.empty()) animationManager_->playTimeline(autoPlay);
    return root;
}

}  // namespace engine
