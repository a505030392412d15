#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/store/StoredValue.h"

namespace engine {

namespace {

enum class OpenResult { Ok, Damaged, Failed };

// Errors that say the file's content is not a sound store, as opposed to errors of access.
bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Without the prefix a path starting with "file:" would be read as a URI by this SQLite build.
std::string sqlitePath(const std::string& path) {
    if (path.rfind("file:", 0) == 0) return "./" + path;
    return path;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

// Moves a damaged store and its companion files to the first free "<path>.damaged[.N]" name.
// Nothing is ever deleted: the player's data may still be recoverable by hand.
std::optional<std::string> moveAside(const std::string& path, std::string& error) {
    std::string target;
    for (int n = 0; n < 10000 && target.empty(); ++n) {
        std::string candidate = path + ".damaged";
        if (n > 0) candidate.append(".").append(std::to_string(n));
        if (!exists(candidate) && !exists(candidate + "-wal") && !exists(candidate + "-shm")) {
            target = candidate;
        }
    }
    if (target.empty()) {
        error = "no free name to move it aside";
        return std::nullopt;
    }
    // The log goes first: a stale log left beside a fresh store would be replayed into it.
    for (const char* suffix : {"-wal", "-shm", "-journal", ""}) {
        std::string from = path + suffix;
        if (!exists(from)) continue;
        std::error_code ec;
        std::filesystem::rename(from, target + suffix, ec);
        if (ec) {
            error = "cannot move " + from + " aside: " + ec.message();
            return std::nullopt;
        }
    }
    return target;
}

// Clears a statement's state when a call ends, however it ends, so no read stays open.
struct StatementReset {
    sqlite3_stmt* stmt;
    ~StatementReset() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

}  // namespace

struct KeyValueStore::Impl {
    mutable std::mutex mutex;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    std::string path;
    std::function<void()> onCommit;  // told after every committed write
    std::string openError;
    bool warnedClosed = false;
    // Nesting of commitTogether calls; the outermost one holds the transaction.
    int together = 0;
    bool transactionOpen = false;

    ~Impl() { closeDb(); }

    void closeDb() {
        for (sqlite3_stmt** s : {&select, &upsert, &erase}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        // Closing the last connection checkpoints the log into the main file and removes it.
        sqlite3_close_v2(db);
        db = nullptr;
        path.clear();
        transactionOpen = false;
    }

    // Runs a statement without a result, logging a failure; false when it failed.
    bool exec(const char* sql) {
        char* message = nullptr;
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
        if (rc != SQLITE_OK)
            log("KeyValueStore: %s on %s: %s", sql, path.c_str(), message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        return rc == SQLITE_OK;
    }

    // Abandons a connection to a damaged file without checkpointing, so the file moved aside
    // keeps exactly the bytes it had.
    void abandonDb() {
        if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        closeDb();
    }

    bool ready() {
        if (db) return true;
        if (!warnedClosed) {
            warnedClosed = true;
            log("KeyValueStore: used while no store is open; reads give their defaults, writes are dropped");
        }
        return false;
    }

    // Runs one statement of the setup and hands its first row's first column to the caller.
    int runSetup(const char* sql, std::string* firstColumn, std::string& error) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW && firstColumn) {
                const unsigned char* t = sqlite3_column_text(stmt, 0);
                *firstColumn = t ? reinterpret_cast<const char*>(t) : "";
            }
            while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        if (rc != SQLITE_OK) error = std::string(sql) + ": " + sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        return rc;
    }

    // The statements live as long as the connection, so a call never parses SQL.
    int prepareStatements(std::string& error) {
        struct {
            sqlite3_stmt** stmt;
            const char* sql;
        } statements[] = {
            {&select, "SELECT value FROM kv WHERE key = ?1"},
            {&upsert,
             "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
             "excluded.value"},
            {&erase, "DELETE FROM kv WHERE key = ?1"},
        };
        for (auto& s : statements) {
            int rc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
            if (rc != SQLITE_OK) {
                error = sqlite3_errmsg(db);
                return rc;
            }
        }
        return SQLITE_OK;
    }

    OpenResult tryOpen(const std::string& p, std::string& error) {
        int rc = sqlite3_open_v2(sqlitePath(p).c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            closeDb();
            return OpenResult::Failed;
        }
        auto fail = [&](int code) {
            if (isDamage(code)) {
                abandonDb();
                return OpenResult::Damaged;
            }
            if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) {
                error = InUse;
            }
            closeDb();
            return OpenResult::Failed;
        };
        // Exclusive locking keeps the log index in process memory instead of a shared-memory file
        // and saves the lock calls of every statement (measured: a read-and-set at less than half
        // the cost). The price: no other process can read the store while the game holds it.
        if (int c = runSetup("PRAGMA locking_mode=EXCLUSIVE", nullptr, error)) return fail(c);
        // Applies only when the file is created. Every commit appends its changed pages to the log,
        // and a checkpoint must sync all of them, so small pages make a one-key set cheaper
        // (measured: about half the mean cost of 4096-byte pages); a store is a few thousand rows.
        if (int c = runSetup("PRAGMA page_size=1024", nullptr, error)) return fail(c);
        // Everything up to the switch to WAL only reads, so a file that turns out not to be a
        // store is moved aside exactly as it was found.
        std::string check;
        if (int c = runSetup("PRAGMA quick_check", &check, error)) return fail(c);
        if (check != "ok") {
            error = "integrity check: " + check;
            return fail(SQLITE_CORRUPT);
        }
        std::string tables;
        if (int c = runSetup("SELECT count(*) FROM sqlite_master", &tables, error)) return fail(c);
        if (tables != "0") {
            if (int c = prepareStatements(error)) {
                // Some other program's database, or a table of another shape.
                error = "not a key/value store (" + error + ")";
                return fail(isDamage(c) || (c & 0xff) == SQLITE_ERROR ? SQLITE_NOTADB : c);
            }
        }
        std::string mode;
        if (int c = runSetup("PRAGMA journal_mode=WAL", &mode, error)) return fail(c);
        if (mode != "wal") {
            error = "the file system refused the write-ahead log (journal mode " + mode + ")";
            return fail(SQLITE_CANTOPEN);
        }
        // In WAL mode, NORMAL syncs only at checkpoints. A commit is complete once its frames are
        // written to the log file, i.e. handed to the operating system, so a killed process never
        // loses a committed set and never leaves a torn store; only a power cut or kernel crash
        // can drop the last commits (never corrupting what was checkpointed).
        if (int c = runSetup("PRAGMA synchronous=NORMAL", nullptr, error)) return fail(c);
        // The log is checkpointed into the main file once it passes 1000 pages (about 1 MB), which
        // spreads the cost of the two syncs over many sets, and on close. A log grown past 4 MB by
        // one large value is cut back after its checkpoint; below that it is reused as it is.
        if (int c = runSetup("PRAGMA wal_autocheckpoint=1000", nullptr, error)) return fail(c);
        if (int c = runSetup("PRAGMA journal_size_limit=4194304", nullptr, error)) return fail(c);
        if (!select) {
            const char* create = "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
            if (int c = runSetup(create, nullptr, error)) return fail(c);
            if (int c = prepareStatements(error)) return fail(c);
        }
        path = p;
        warnedClosed = false;
        return OpenResult::Ok;
    }

    std::optional<StoredValue> read(const std::string& key) {
        if (!ready()) return std::nullopt;
        StatementReset guard{select};
        sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        int rc = sqlite3_step(select);
        if (rc == SQLITE_DONE) return std::nullopt;
        if (rc != SQLITE_ROW) {
            log("KeyValueStore: cannot read key \"%s\" from %s: %s", key.c_str(), path.c_str(),
                sqlite3_errmsg(db));
            return std::nullopt;
        }
        StoredValue v;
        switch (sqlite3_column_type(select, 0)) {
            case SQLITE_INTEGER:
                v.kind = StoredValue::Kind::Integer;
                v.integer = sqlite3_column_int64(select, 0);
                break;
            case SQLITE_FLOAT:
                v.kind = StoredValue::Kind::Real;
                v.real = sqlite3_column_double(select, 0);
                break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                bool isText = sqlite3_column_type(select, 0) == SQLITE_TEXT;
                v.kind = isText ? StoredValue::Kind::Text : StoredValue::Kind::Blob;
                const void* data = isText ? static_cast<const void*>(sqlite3_column_text(select, 0))
                                          : sqlite3_column_blob(select, 0);
                int n = sqlite3_column_bytes(select, 0);
                if (data && n > 0) v.text.assign(static_cast<const char*>(data), static_cast<size_t>(n));
                break;
            }
            default:
                break;
        }
        return v;
    }

    // Binds the value (parameter 2) through bindValue and runs the statement as one autocommit
    // transaction: when sqlite3_step returns, the change is in the log file.
    template <typename BindValue>
    void write(sqlite3_stmt* stmt, const std::string& key, BindValue bindValue, const char* what) {
        if (!ready()) return;
        StatementReset guard{stmt};
        // A parameter that failed to bind would be written as NULL, replacing the stored value.
        int rc = sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (rc == SQLITE_OK) rc = bindValue(stmt);
        if (rc != SQLITE_OK) {
            log("KeyValueStore: cannot %s key \"%s\" in %s: %s", what, key.c_str(), path.c_str(),
                sqlite3_errstr(rc));
            return;
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            log("KeyValueStore: cannot %s key \"%s\" in %s: %s", what, key.c_str(), path.c_str(),
                sqlite3_errmsg(db));
            return;
        }
        if (onCommit) onCommit();
    }
};

KeyValueStore::KeyValueStore() : impl_(std::make_unique<Impl>()) {}

KeyValueStore::~KeyValueStore() = default;

KeyValueStore& KeyValueStore::getInstance() {
    static KeyValueStore instance;
    return instance;
}

bool KeyValueStore::open(const std::string& path) {
    std::lock_guard lock(impl_->mutex);
    impl_->closeDb();
    std::string& error = impl_->openError;
    error.clear();
    OpenResult result = impl_->tryOpen(path, error);
    if (result == OpenResult::Ok) return true;
    if (result == OpenResult::Failed) {
        log("KeyValueStore: cannot open %s: %s", path.c_str(), error.c_str());
        return false;
    }
    std::string moveError;
    std::optional<std::string> aside = moveAside(path, moveError);
    if (!aside) {
        log("KeyValueStore: %s is damaged (%s) and was left in place, store not opened: %s", path.c_str(),
            error.c_str(), moveError.c_str());
        error = "it is damaged (" + error + ") and cannot be moved aside: " + moveError;
        return false;
    }
    std::string freshError;
    if (impl_->tryOpen(path, freshError) != OpenResult::Ok) {
        log("KeyValueStore: %s is damaged (%s), moved it to %s, but cannot start a fresh store: %s",
            path.c_str(), error.c_str(), aside->c_str(), freshError.c_str());
        error = "it was damaged and moved to " + *aside + ", but a fresh store cannot start: " + freshError;
        return false;
    }
    log("KeyValueStore: %s is damaged (%s); moved it to %s and started a fresh store", path.c_str(),
        error.c_str(), aside->c_str());
    error.clear();
    return true;
}

bool KeyValueStore::setPowerSafe(bool on) {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->db) return false;
    return sqlite3_exec(impl_->db, on ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", nullptr, nullptr,
                        nullptr) == SQLITE_OK;
}

std::string KeyValueStore::getOpenError() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->openError;
}

void KeyValueStore::close() {
    std::lock_guard lock(impl_->mutex);
    impl_->closeDb();
}

bool KeyValueStore::isOpen() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->db != nullptr;
}

std::string KeyValueStore::getPath() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->path;
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) {
    std::lock_guard lock(impl_->mutex);
    std::optional<StoredValue> v = impl_->read(key);
    return v ? v->asBool().value_or(defaultValue) : defaultValue;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    std::lock_guard lock(impl_->mutex);
    std::optional<StoredValue> v = impl_->read(key);
    return v ? v->asInt().value_or(defaultValue) : defaultValue;
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(impl_->mutex);
    std::optional<StoredValue> v = impl_->read(key);
    return v ? v->asString().value_or(defaultValue) : defaultValue;
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    std::lock_guard lock(impl_->mutex);
    impl_->write(
        impl_->upsert, key, [value](sqlite3_stmt* s) { return sqlite3_bind_int(s, 2, value ? 1 : 0); },
        "write");
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    std::lock_guard lock(impl_->mutex);
    impl_->write(
        impl_->upsert, key, [value](sqlite3_stmt* s) { return sqlite3_bind_int(s, 2, value); }, "write");
}

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    std::lock_guard lock(impl_->mutex);
    impl_->write(
        impl_->upsert, key,
        [&value](sqlite3_stmt* s) {
            // Longer than an int can say is also longer than SQLite stores; refused, not cut.
            if (value.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return SQLITE_TOOBIG;
            return sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        },
        "write");
}

bool KeyValueStore::hasKey(const std::string& key) {
    std::lock_guard lock(impl_->mutex);
    return impl_->read(key).has_value();
}

void KeyValueStore::deleteValueForKey(const std::string& key) {
    std::lock_guard lock(impl_->mutex);
    impl_->write(
        impl_->erase, key, [](sqlite3_stmt*) { return SQLITE_OK; }, "delete");
}

void KeyValueStore::setCommitListener(std::function<void()> listener) {
    std::lock_guard lock(impl_->mutex);
    impl_->onCommit = std::move(listener);
}

void KeyValueStore::commitTogether(const std::function<void()>& writes) {
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->together++ == 0 && impl_->ready()) impl_->transactionOpen = impl_->exec("BEGIN IMMEDIATE");
    }
    struct Commit {
        Impl& impl;
        ~Commit() {
            std::lock_guard lock(impl.mutex);
            if (--impl.together > 0 || !impl.transactionOpen) return;
            impl.transactionOpen = false;
            // A commit that fails leaves nothing of the writes: they were meant to count together.
            if (!impl.exec("COMMIT")) impl.exec("ROLLBACK");
        }
    } commit{*impl_};
    writes();
}

}  // namespace engine
