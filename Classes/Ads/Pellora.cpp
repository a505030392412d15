#include "Ads/Pellora.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <nlohmann/json.hpp>

#include "Common/Settings.h"
#include "Ext/HostCalls.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/net/HttpClient.h"

engine::ValueMap Pellora::adSetting;
bool Pellora::isIosRelease = false;
bool Pellora::isLoad = false;

namespace {
constexpr int kMissing = -99;
constexpr int kUnparsable = 600;
constexpr int kNoAnswer = 601;
// The configuration is an object of arrays of objects of strings: three levels. Deeper answers
// are refused before parsing, so nothing below (dumping, destroying) recurses without bound.
constexpr int kMaxNesting = 8;
// What the log keeps of an answer; a valid configuration is far shorter.
constexpr size_t kLoggedBytes = 4096;

// The service sends numbers as digit strings: their decimal prefix, held to the int range;
// anything else reads as 0.
int digitsToInt(const nlohmann::json& v) {
    if (!v.is_string()) return 0;
    long long n = std::strtoll(v.get_ref<const std::string&>().c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

// True when arrays and objects nest deeper than `limit` (brackets inside strings do not count).
bool nestsDeeperThan(const std::string& text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// The answer as JSON; discarded when it is no JSON or nests too deep.
nlohmann::json parseAnswer(const std::string& text) {
    if (nestsDeeperThan(text, kMaxNesting)) return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
}

// "status" as the service sends it: a whole number in the int range. A real with no fraction
// counts as one; anything else is no status.
std::optional<int> statusOf(const nlohmann::json& v) {
    if (v.is_number_unsigned()) {
        auto n = v.get<unsigned long long>();
        if (n > static_cast<unsigned long long>(INT_MAX)) return std::nullopt;
        return static_cast<int>(n);
    }
    if (v.is_number_integer()) {
        auto n = v.get<long long>();
        if (n < INT_MIN || n > INT_MAX) return std::nullopt;
        return static_cast<int>(n);
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (std::isfinite(d) && std::floor(d) == d && d >= INT_MIN && d <= INT_MAX) return static_cast<int>(d);
    }
    return std::nullopt;
}

// One ad type's slots from answer[adType], replacing what the type held.
void setValue(const std::string& adType, const nlohmann::json& answer) {
    engine::ValueMap slots;
    const auto& list = answer[adType];
    if (list.is_array()) {
        for (size_t i = 0; i < list.size() && !list[i].is_null(); ++i) {
            const auto& element = list[i];
            int network = element.is_object() && element.contains("ad_network_id") ? digitsToInt(element["ad_network_id"]) : 0;
            int frequency = element.is_object() && element.contains("frequency") ? digitsToInt(element["frequency"]) : 0;
            slots[std::to_string(i)] =
                engine::Value(engine::ValueMap{{"ad_network_id", engine::Value(network)}, {"frequency", engine::Value(frequency)}});
        }
    }
    Pellora::adSetting[adType] = engine::Value(std::move(slots));
}

// The ad types present in the answer, its release status and its iOS release flag.
void applyAnswer(const nlohmann::json& answer) {
    if (!answer.is_object()) return;
    for (const char* type : {"1", "2", "3", "4", "5"})
        if (answer.contains(type) && !answer[type].is_null()) setValue(type, answer);
    if (answer.contains("release_status"))
        Pellora::adSetting["release_status"] = engine::Value(digitsToInt(answer["release_status"]));
    if (answer.contains("is_ios_release") && answer["is_ios_release"].is_boolean())
        Pellora::isIosRelease = answer["is_ios_release"].get<bool>();
}

// The first few KB of a text for the log, cut before a UTF-8 sequence, with the full length.
std::string forLog(const std::string& text) {
    if (text.size() <= kLoggedBytes) return text;
    size_t cut = kLoggedBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "…(" + std::to_string(text.size()) + " bytes)";
}

// Lets URL credentials through unchanged only when they need no escaping.
std::string percentEncode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
}  // namespace

Pellora& Pellora::getInstance() {
    static Pellora* instance = new Pellora();
    return *instance;
}

void Pellora::reset() {
    adSetting.clear();
    isIosRelease = false;
    isLoad = false;
}

std::string Pellora::getVersionNo() {
    return Ext::callHostString(Ext::HostClass::Pellora, "getVersionNo", "()Ljava/lang/String;");
}

std::string Pellora::getUniqueId() {
    return Ext::callHostString(Ext::HostClass::Pellora, "getUniqueId", "()Ljava/lang/String;");
}

void Pellora::loadPellora(void (*callback)(int)) {
    getInstance();
    std::string version = getVersionNo();
    engine::log("Pellora:VersionNo:%s", version.c_str());
    std::string id = getUniqueId();

    auto& settings = common::Settings::getInstance();
    std::string host = settings.getString("pellora_host");
    std::string query = "/Pellora/Applications/getInfo?unique_id=" + percentEncode(id) +
                        "&platform_id=2&version_no=" + percentEncode(version);
    if (host.empty()) {
        // No service configured: answer as a request that got no answer, on the same path.
        engine::log("Pellora.requestURL:(no service host set)");
        engine::MainThreadQueue::getInstance().post([callback] { handleResponse(false, "", callback); });
        return;
    }
    engine::HttpRequest request;
    request.url = "http://" + host + query;
    request.method = engine::HttpMethod::Get;
    request.headers = {"Content-Type: application/json; charset=utf-8"};
    // Credentials go through the client's authentication fields, never into the URL text we log.
    request.basicAuthUser = settings.getString("pellora_user");
    request.basicAuthPassword = settings.getString("pellora_password");
    request.timeoutSeconds = settings.getInt("pellora_timeout_seconds", 15);
    engine::log("Pellora.requestURL:%s", request.url.c_str());
    engine::HttpClient::getInstance().send(request, [callback](const engine::HttpResponse& response) {
        handleResponse(response.succeeded(), response.body, callback);
    });
}

void Pellora::handleResponse(bool succeeded, const std::string& body, void (*callback)(int)) {
    if (!succeeded) {
        engine::log("Pellora load failure");
        if (callback) callback(kNoAnswer);
        isLoad = true;
        return;
    }
    engine::log("Pellora:json data\n%s", forLog(body).c_str());
    nlohmann::json answer = parseAnswer(body);
    const std::string parsed =
        answer.is_discarded() ? "null" : forLog(answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    engine::log("Pellora:parse json\n%s", parsed.c_str());
    std::optional<int> status;
    if (answer.is_object() && answer.contains("status")) status = statusOf(answer["status"]);
    if (!status) {
        engine::log("Pellora:jsonのパースor取得に失敗しました");
        if (callback) callback(kUnparsable);
        isLoad = true;
        return;
    }
    switch (*status) {
        case 200: engine::log("Pellora:新規バージョンを追加しました"); break;
        case 201:
            engine::log("Pellora:parse json\n%s", parsed.c_str());
            applyAnswer(answer);
            break;
        case 401: engine::log("Pellora:アプリが登録されていません"); break;
        case 402: engine::log("Pellora:パラメーターが足りません"); break;
        case 403: engine::log("Pellora:広告設定がありません"); break;
        case 404: engine::log("Pellora:新規バージョンの保存に失敗しました"); break;
        case 405: engine::log("Pellora:バージョンの保存に失敗しました"); break;
        default: engine::log("Pellora:json data:%s", forLog(body).c_str()); break;
    }
    if (callback) callback(*status);
    engine::log("Pellora load success");
    isLoad = true;
}

void Pellora::setJsonData(const std::string& answer) { applyAnswer(parseAnswer(answer)); }

namespace {
const engine::Value* slotOf(const std::string& adType, int slot) {
    auto type = Pellora::adSetting.find(adType);
    if (type == Pellora::adSetting.end()) return nullptr;
    const auto& slots = type->second.asValueMap();
    auto it = slots.find(std::to_string(slot));
    return it == slots.end() ? nullptr : &it->second;
}
}  // namespace

int Pellora::getAdNetwork(const std::string& adType, int slot) {
    const engine::Value* s = slotOf(adType, slot);
    return s ? engine::valueAt(s->asValueMap(), "ad_network_id").asInt() : kMissing;
}

int Pellora::getFrequency(const std::string& adType, int slot) {
    const engine::Value* s = slotOf(adType, slot);
    return s ? engine::valueAt(s->asValueMap(), "frequency").asInt() : kMissing;
}

int Pellora::getAdTypeCount(const std::string& adType) {
    auto type = adSetting.find(adType);
    return type == adSetting.end() ? 0 : static_cast<int>(type->second.asValueMap().size());
}

int Pellora::getReleaseStatus() {
    auto it = adSetting.find("release_status");
    return it == adSetting.end() ? kMissing : it->second.asInt();
}
