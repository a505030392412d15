#include "engine/backends/curl/CurlHttpClient.h"

#include <curl/curl.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>

#include "engine/base/Log.h"

namespace engine {

namespace {

struct Transfer {
    std::string body;
    std::size_t limit = 0;
    bool tooLarge = false;
    const std::atomic<bool>* stopping = nullptr;
};

size_t onBodyData(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (n > transfer->limit - transfer->body.size()) {
        transfer->tooLarge = true;
        return CURL_WRITEFUNC_ERROR;
    }
    transfer->body.append(data, n);
    return n;
}

// curl calls this often during every phase, connecting included, so a destructor waits for at
// most one tick instead of a whole timeout.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;
}

void initCurlOnce() {
    static std::once_flag once;
    // Never cleaned up: other threads may still be inside curl while the process exits.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Loopback never goes through a proxy, whatever the environment names, so local services
// (and the tests' server) are reached directly; the user's own exceptions are kept.
const std::string& noProxyList() {
    static const std::string list = [] {
        std::string s = "localhost,127.0.0.1,::1";
        for (const char* name : {"no_proxy", "NO_PROXY"}) {
            if (const char* v = std::getenv(name); v && *v) {
                s += ",";
                s += v;
                break;
            }
        }
        return s;
    }();
    return list;
}

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) return;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

HttpResponse failure(const HttpRequest& request, const std::string& why) {
    HttpResponse response;
    response.error =
        std::string(methodName(request.method)) + " " + urlWithoutCredentials(request.url) + ": " + why;
    // NOTE: curl's own messages do not quote credentials today; this keeps it so if one ever does.
    replaceAll(response.error, request.basicAuthPassword, "***");
    return response;
}

struct HeaderList {
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all(list); }
    bool add(const std::string& line) {
        curl_slist* next = curl_slist_append(list, line.c_str());
        if (!next) return false;
        list = next;
        return true;
    }
};

}  // namespace

CurlHttpClient::CurlHttpClient(MainThreadQueue& queue)
    : queue_(queue), alive_(std::make_shared<std::atomic<bool>>(true)) {
    initCurlOnce();
    worker_ = std::thread([this] { run(); });
}

CurlHttpClient::~CurlHttpClient() {
    *alive_ = false;
    {
        // Under the lock, so the worker cannot miss the wake-up between its check and its wait.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void CurlHttpClient::send(HttpRequest request, ResponseHandler onResponse) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        jobs_.push_back(Job{std::move(request), std::move(onResponse)});
    }
    wake_.notify_one();
}

void CurlHttpClient::run() {
    // One handle for the thread's life keeps connections and DNS answers between requests.
    CURL* curl = curl_easy_init();
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        HttpResponse response =
            curl ? perform(curl, job.request) : failure(job.request, "the HTTP library could not start");
        if (stopping_) break;
        if (!response.error.empty()) log("http: %s", response.error.c_str());
        if (!job.onResponse) continue;
        queue_.post([alive = alive_, onResponse = std::move(job.onResponse), response = std::move(response)] {
            // The client may be gone by the time the frame loop drains; then nobody expects this.
            if (*alive) onResponse(response);
        });
    }
    if (curl) curl_easy_cleanup(curl);
}

HttpResponse CurlHttpClient::perform(void* handle, const HttpRequest& request) {
    CURL* curl = static_cast<CURL*>(handle);
    curl_easy_reset(curl);

    HeaderList headers;
    for (size_t i = 0; i < request.headers.size(); ++i) {
        const std::string& line = request.headers[i];
        // A line break would smuggle further headers (or a second request) onto the wire.
        if (line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
            return failure(request, "header " + std::to_string(i + 1) + " holds a line break or a NUL byte");
        }
        if (!headers.add(line)) return failure(request, "out of memory for the headers");
    }
    // curl would otherwise wait for a "100 Continue" before larger bodies, a round trip servers
    // rarely need.
    if (request.method == HttpMethod::Post && !headers.add("Expect:")) {
        return failure(request, "out of memory for the headers");
    }

    double seconds = request.timeoutSeconds > 0 ? request.timeoutSeconds : HttpRequest::DefaultTimeoutSeconds;
    long timeoutMs = static_cast<long>(seconds * 1000.0);
    if (timeoutMs < 1) timeoutMs = 1;

    Transfer transfer;
    transfer.limit = request.maxResponseBytes;
    transfer.stopping = &stopping_;
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, noProxyList().c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    if (request.method == HttpMethod::Post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    if (!request.basicAuthUser.empty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(curl, CURLOPT_USERNAME, request.basicAuthUser.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, request.basicAuthPassword.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBodyData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    CURLcode code = curl_easy_perform(curl);
    // The handle outlives this call; it must not keep pointers into this frame.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);

    if (transfer.tooLarge) {
        return failure(request,
                       "the answer is longer than " + std::to_string(request.maxResponseBytes) + " bytes");
    }
    if (code != CURLE_OK) return failure(request, errorText[0] ? errorText : curl_easy_strerror(code));

    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status <= 0) return failure(request, "no HTTP status in the answer");
    HttpResponse response;
    response.statusCode = static_cast<int>(status);
    response.body = std::move(transfer.body);
    return response;
}

}  // namespace engine
