#include "platform/db/FileLayer.h"

#include <sqlite3.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <pthread.h>
#include <unordered_map>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// SQLite's lock bytes in a database file, as every SQLite on this platform
// uses them: the pending byte (locked for writing by a commit that waits for
// the readers, for reading while a read lock is being taken), the reserved
// byte (a transaction that writes), and the range whose read locks are the
// readers' and whose write lock is the commit's.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kReservedByte = kPendingByte + 1;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;

// The bytes a reader keeps of what the program overwrites, in blocks of the
// smallest page: every page and every write of a page is made of them.
constexpr sqlite3_int64 kBlock = 512;

sqlite3_vfs* g_platform = nullptr;
sqlite3_vfs g_program;
sqlite3_vfs g_reader;

// The first members of a file of SQLite's unix file layer, which every
// version has kept: its methods, its layer, its lock record and its
// descriptor.
struct UnixFileHead {
    const sqlite3_io_methods* methods;
    sqlite3_vfs* vfs;
    void* inode;
    int fd;
};

bool platformIsUnix()
{
    return g_platform && std::strncmp(g_platform->zName, "unix", 4) == 0;
}

// A lock record of `type` on `len` bytes from `start`.
struct flock byteRange(short type, off_t start, off_t len)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = len;
    return lock;
}

// An open-file lock of `type` on `len` bytes from `start`: held by the open
// file, not by the process, so that neither another descriptor's closing
// nor the process's own locks and unlocks touch it. False when another lock
// stands in the way.
bool fileLock(int fd, short type, off_t start, off_t len)
{
    struct flock lock = byteRange(type, start, len);
    while (::fcntl(fd, F_OFD_SETLK, &lock) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

// Whether a lock that another process holds (or one of this process's
// open-file locks) stands in the way of a lock of `type` on the bytes.
bool lockedAgainst(int fd, short type, off_t start, off_t len)
{
    struct flock lock = byteRange(type, start, len);
    return ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// A lock shared by readers and taken alone by a writer, which waiting
// readers let pass first: readers that read on and on, overlapping, never
// keep the program's save waiting. Not taken twice by one thread.
class IoLock {
public:
    IoLock()
    {
        pthread_rwlockattr_t attr;
        pthread_rwlockattr_init(&attr);
        pthread_rwlockattr_setkind_np(&attr, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
        pthread_rwlock_init(&m_lock, &attr);
        pthread_rwlockattr_destroy(&attr);
    }
    ~IoLock() { pthread_rwlock_destroy(&m_lock); }
    IoLock(const IoLock&) = delete;
    IoLock& operator=(const IoLock&) = delete;
    void lock() { pthread_rwlock_wrlock(&m_lock); }
    void unlock() { pthread_rwlock_unlock(&m_lock); }
    void lock_shared() { pthread_rwlock_rdlock(&m_lock); }
    void unlock_shared() { pthread_rwlock_unlock(&m_lock); }

private:
    pthread_rwlock_t m_lock;
};

// What a reader keeps of one file for the time of its read lock: the
// file's size then, and the blocks the program has overwritten since, as
// they were.
struct Snapshot {
    sqlite3_int64 size = 0;
    std::unordered_map<sqlite3_int64, std::unique_ptr<char[]>> blocks;
};

struct ProgramFile;
struct ReaderFile;

// One database file (device and inode) that files of this process have
// open, with the one descriptor the readers read through and hold their
// locks on, opened for the first reader. Closing any descriptor of a file
// lets go of every lock the process holds on it, the program's connection's
// too: so the descriptor is closed only once no reader has the file open
// and no file of the program holds a lock on it (or is taking one).
struct Inode {
    std::pair<dev_t, ino_t> key;
    int fd = -1;
    // Guarded by the registry's mutex.
    int readerFiles = 0;
    std::vector<ProgramFile*> programFiles;
    int committing = 0;   // program files holding the file for themselves, or waiting to
    int readers = 0;      // reader files whose group holds its read lock
    bool readLock = false;   // the readers' open-file read lock is held
    // Guarded by the mutex and `io` together (either is enough to look).
    std::vector<Snapshot*> snapshots;
    // Shared by reads of readers, taken alone while the program hands them
    // what it is about to overwrite.
    IoLock io;
};

struct Registry {
    std::mutex mutex;
    std::map<std::pair<dev_t, ino_t>, Inode*> inodes;
    // Descriptors opened for a file that was replaced between looking and
    // opening: never closed, see Inode.
    std::vector<int> kept;

    static Registry& instance()
    {
        // Never destroyed: a worker may close its reader while the program ends.
        static Registry* registry = new Registry;
        return *registry;
    }

    // With the mutex held.
    Inode* find(std::pair<dev_t, ino_t> key, bool make)
    {
        if (auto it = inodes.find(key); it != inodes.end())
            return it->second;
        if (!make)
            return nullptr;
        auto* inode = new Inode;
        inode->key = key;
        inodes[key] = inode;
        return inode;
    }

    // A reader's file `path`, with the readers' descriptor; null when it
    // cannot be opened.
    Inode* attachReader(const char* path)
    {
        struct stat st = {};
        const std::lock_guard<std::mutex> lock(mutex);
        if (::stat(path, &st) != 0)
            return nullptr;
        Inode* inode = find({st.st_dev, st.st_ino}, true);
        if (inode->fd < 0) {
            const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
            struct stat opened = {};
            if (fd >= 0 && (::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino))
                kept.push_back(fd);
            else
                inode->fd = fd;
            if (inode->fd < 0) {
                forgetIfUnused(inode);
                return nullptr;
            }
        }
        ++inode->readerFiles;
        return inode;
    }

    Inode* attachProgram(const struct stat& st, ProgramFile* file)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        Inode* inode = find({st.st_dev, st.st_ino}, true);
        inode->programFiles.push_back(file);
        return inode;
    }

    // Closes the readers' descriptor when nothing needs it any more, and
    // forgets the inode once no file has it open. With the mutex held.
    void forgetIfUnused(Inode* inode);
};

// ---------------------------------------------------------------------------
// The program's files: the platform's, wrapped.

struct ProgramFile {
    sqlite3_file base;
    sqlite3_file* real;
    Inode* inode;
    int fd;   // the platform layer's descriptor, for looking at locks
    // The lock held, or being taken (set before it is asked for, so that
    // the readers' descriptor is never closed while the lock comes).
    int level;
    bool committing;
};

void Registry::forgetIfUnused(Inode* inode)
{
    if (inode->readerFiles > 0)
        return;
    const auto& files = inode->programFiles;
    const bool locked = std::any_of(files.begin(), files.end(), [](const ProgramFile* p) { return p->level > SQLITE_LOCK_NONE; });
    if (inode->fd >= 0 && !locked) {
        ::close(inode->fd);
        inode->fd = -1;
    }
    if (inode->fd < 0 && files.empty()) {
        inodes.erase(inode->key);
        delete inode;
    }
}

constexpr int kProgramHead = int((sizeof(ProgramFile) + 7) / 8 * 8);

sqlite3_file* realOf(sqlite3_file* f)
{
    return reinterpret_cast<ProgramFile*>(f)->real;
}

// Hands the bytes [start, end) of the file, as they are before the program
// overwrites or cuts them, to each reader that reads the file and has not
// got them yet. With `io` held alone: a reader's read of the file is never
// under way meanwhile. (No reader begins reading while the program writes:
// it writes only while it holds the file for itself.)
void keepForReaders(Inode& inode, sqlite3_int64 start, sqlite3_int64 end)
{
    if (inode.snapshots.empty() || end <= start)
        return;
    const sqlite3_int64 first = start / kBlock;
    sqlite3_int64 last = (end - 1) / kBlock;
    sqlite3_int64 largest = 0;
    for (const Snapshot* s : inode.snapshots)
        largest = std::max(largest, s->size);
    last = std::min(last, (largest - 1) / kBlock);
    if (largest == 0 || last < first)
        return;
    const size_t bytes = size_t(last - first + 1) * kBlock;
    std::unique_ptr<char[]> old(new char[bytes]);
    std::memset(old.get(), 0, bytes);
    size_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::pread(inode.fd, old.get() + done, bytes - done, off_t(first * kBlock + sqlite3_int64(done)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    for (Snapshot* s : inode.snapshots)
        for (sqlite3_int64 b = first; b <= last && b * kBlock < s->size; ++b) {
            auto& kept = s->blocks[b];
            if (kept)
                continue;
            kept.reset(new char[kBlock]);
            std::memcpy(kept.get(), old.get() + (b - first) * kBlock, kBlock);
        }
}

int programClose(sqlite3_file* f)
{
    auto* p = reinterpret_cast<ProgramFile*>(f);
    const int rc = p->real->pMethods ? p->real->pMethods->xClose(p->real) : SQLITE_OK;
    if (p->inode) {
        Registry& registry = Registry::instance();
        const std::lock_guard<std::mutex> lock(registry.mutex);
        auto& files = p->inode->programFiles;
        files.erase(std::remove(files.begin(), files.end(), p), files.end());
        if (p->committing)
            --p->inode->committing;
        registry.forgetIfUnused(p->inode);
        p->inode = nullptr;
    }
    return rc;
}

int programRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset)
{
    return realOf(f)->pMethods->xRead(realOf(f), buf, amount, offset);
}

int programWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset)
{
    auto* p = reinterpret_cast<ProgramFile*>(f);
    if (p->inode) {
        // Once a reader has the bytes it reads them from what it kept, so
        // the write itself need not keep the readers waiting.
        const std::unique_lock<IoLock> io(p->inode->io);
        keepForReaders(*p->inode, offset, offset + amount);
    }
    return p->real->pMethods->xWrite(p->real, buf, amount, offset);
}

int programTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    auto* p = reinterpret_cast<ProgramFile*>(f);
    if (p->inode) {
        const std::unique_lock<IoLock> io(p->inode->io);
        sqlite3_int64 largest = 0;
        for (const Snapshot* s : p->inode->snapshots)
            largest = std::max(largest, s->size);
        keepForReaders(*p->inode, size, largest);
    }
    return p->real->pMethods->xTruncate(p->real, size);
}

int programSync(sqlite3_file* f, int flags)
{
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}

int programFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}

int programLock(sqlite3_file* f, int level)
{
    auto* p = reinterpret_cast<ProgramFile*>(f);
    if (!p->inode)
        return p->real->pMethods->xLock(p->real, level);
    Registry& registry = Registry::instance();
    int before = 0;
    {
        const std::lock_guard<std::mutex> lock(registry.mutex);
        before = p->level;
        p->level = std::max(p->level, level);
        if (level >= SQLITE_LOCK_PENDING && !p->committing) {
            // The file is to be the program's alone: the readers' read lock
            // goes (the program's own keeps other programs out meanwhile),
            // and no reader takes one until the program lets go.
            p->committing = true;
            ++p->inode->committing;
            if (p->inode->readLock) {
                fileLock(p->inode->fd, F_UNLCK, kSharedFirst, kSharedSize);
                p->inode->readLock = false;
            }
        }
    }
    const int rc = p->real->pMethods->xLock(p->real, level);
    if (rc != SQLITE_OK) {
        // The lock held before, or one on the way to the one asked (a commit
        // that waits holds the pending lock: it is still committing).
        const std::lock_guard<std::mutex> lock(registry.mutex);
        p->level = before;
        if (before == SQLITE_LOCK_NONE)
            registry.forgetIfUnused(p->inode);
    }
    return rc;
}

int programUnlock(sqlite3_file* f, int level)
{
    auto* p = reinterpret_cast<ProgramFile*>(f);
    if (!p->inode)
        return p->real->pMethods->xUnlock(p->real, level);
    Registry& registry = Registry::instance();
    int rc = SQLITE_OK;
    if (p->committing && level <= SQLITE_LOCK_SHARED) {
        // Down to a read lock first: while it is held, the readers' read
        // lock is taken back, so that no other program can write in between.
        rc = p->real->pMethods->xUnlock(p->real, SQLITE_LOCK_SHARED);
        const std::lock_guard<std::mutex> lock(registry.mutex);
        p->committing = false;
        --p->inode->committing;
        if (p->inode->committing == 0 && p->inode->readers > 0 && !p->inode->readLock)
            p->inode->readLock = fileLock(p->inode->fd, F_RDLCK, kSharedFirst, kSharedSize);
        p->level = std::min(p->level, int(SQLITE_LOCK_SHARED));
    }
    if (level < p->level) {
        const int down = p->real->pMethods->xUnlock(p->real, level);
        if (rc == SQLITE_OK)
            rc = down;
        if (down == SQLITE_OK) {
            const std::lock_guard<std::mutex> lock(registry.mutex);
            p->level = level;
            if (level == SQLITE_LOCK_NONE)
                registry.forgetIfUnused(p->inode);
        }
    }
    return rc;
}

int programCheckReserved(sqlite3_file* f, int* out)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}

int programFileControl(sqlite3_file* f, int op, void* arg)
{
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}

int programSectorSize(sqlite3_file* f)
{
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}

int programDevice(sqlite3_file* f)
{
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

int programShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
{
    sqlite3_file* r = realOf(f);
    return r->pMethods->iVersion >= 2 ? r->pMethods->xShmMap(r, page, size, extend, out) : SQLITE_IOERR_SHMMAP;
}

int programShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    sqlite3_file* r = realOf(f);
    return r->pMethods->iVersion >= 2 ? r->pMethods->xShmLock(r, offset, n, flags) : SQLITE_IOERR_SHMLOCK;
}

void programShmBarrier(sqlite3_file* f)
{
    sqlite3_file* r = realOf(f);
    if (r->pMethods->iVersion >= 2)
        r->pMethods->xShmBarrier(r);
}

int programShmUnmap(sqlite3_file* f, int deleteFlag)
{
    sqlite3_file* r = realOf(f);
    return r->pMethods->iVersion >= 2 ? r->pMethods->xShmUnmap(r, deleteFlag) : SQLITE_OK;
}

int programFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    sqlite3_file* r = realOf(f);
    if (r->pMethods->iVersion >= 3)
        return r->pMethods->xFetch(r, offset, amount, out);
    *out = nullptr;
    return SQLITE_OK;
}

int programUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p)
{
    sqlite3_file* r = realOf(f);
    return r->pMethods->iVersion >= 3 ? r->pMethods->xUnfetch(r, offset, p) : SQLITE_OK;
}

const sqlite3_io_methods kProgramMethods = {
    3, programClose, programRead, programWrite, programTruncate, programSync, programFileSize, programLock,
    programUnlock, programCheckReserved, programFileControl, programSectorSize, programDevice, programShmMap,
    programShmLock, programShmBarrier, programShmUnmap, programFetch, programUnfetch};

int openProgramFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    if (!(flags & SQLITE_OPEN_MAIN_DB) || !name) {
        const int rc = g_platform->xOpen(g_platform, name, file, flags, outFlags);
        if (rc == SQLITE_OK && name && (flags & SQLITE_OPEN_SUPER_JOURNAL) && ::chmod(name, 0600) != 0) {
            if (file->pMethods)
                file->pMethods->xClose(file);
            file->pMethods = nullptr;
            return SQLITE_CANTOPEN;
        }
        return rc;
    }
    auto* p = reinterpret_cast<ProgramFile*>(file);
    p->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kProgramHead);
    p->real->pMethods = nullptr;
    p->inode = nullptr;
    p->level = SQLITE_LOCK_NONE;
    p->committing = false;
    const int rc = g_platform->xOpen(g_platform, name, p->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (p->real->pMethods)
            p->real->pMethods->xClose(p->real);
        file->pMethods = nullptr;
        return rc;
    }
    struct stat st = {};
    p->fd = platformIsUnix() ? reinterpret_cast<UnixFileHead*>(p->real)->fd : -1;
    if (p->fd >= 0 && ::fstat(p->fd, &st) == 0)
        p->inode = Registry::instance().attachProgram(st, p);
    file->pMethods = &kProgramMethods;
    return SQLITE_OK;
}

// ---------------------------------------------------------------------------
// The readers' files.

struct Group;

struct ReaderFile {
    sqlite3_file base;
    Inode* inode;
    std::shared_ptr<Group> group;
    int level;   // SQLite's lock on the file: none or a read lock
    Snapshot* snapshot;   // while the group holds its read locks
};

// Reader files whose read locks are held together: from the first that
// SQLite locks to the last it lets go of.
struct Group {
    std::vector<ReaderFile*> files;
    int locked = 0;
    bool held = false;
};

ReaderFile* readerOf(sqlite3_file* f)
{
    return reinterpret_cast<ReaderFile*>(f);
}

// Lets go of a reader file's read lock and what it kept. With the
// registry's mutex held.
void letGoOf(ReaderFile& r)
{
    Inode& inode = *r.inode;
    {
        const std::unique_lock<IoLock> io(inode.io);
        inode.snapshots.erase(std::remove(inode.snapshots.begin(), inode.snapshots.end(), r.snapshot), inode.snapshots.end());
    }
    delete r.snapshot;
    r.snapshot = nullptr;
    if (--inode.readers == 0 && inode.readLock) {
        fileLock(inode.fd, F_UNLCK, kSharedFirst, kSharedSize);
        inode.readLock = false;
    }
}

void letGo(Group& group)
{
    for (ReaderFile* r : group.files)
        letGoOf(*r);
    group.held = false;
}

// Takes the group's read locks at one moment, as SQLite's own layer takes
// one: not while the program commits to any of the files, nor while
// another program waits to (its pending byte is locked). False: busy.
// With the registry's mutex held.
bool takeReadLocks(Group& group)
{
    for (const ReaderFile* r : group.files)
        if (r->inode->committing > 0)
            return false;
    std::vector<Inode*> locked;
    bool busy = false;
    for (ReaderFile* r : group.files) {
        Inode& inode = *r->inode;
        if (inode.readLock || std::find(locked.begin(), locked.end(), &inode) != locked.end()) {
            if (lockedAgainst(inode.fd, F_RDLCK, kPendingByte, 1)) {
                busy = true;
                break;
            }
            continue;
        }
        if (!fileLock(inode.fd, F_RDLCK, kPendingByte, 1)) {
            busy = true;
            break;
        }
        const bool shared = fileLock(inode.fd, F_RDLCK, kSharedFirst, kSharedSize);
        fileLock(inode.fd, F_UNLCK, kPendingByte, 1);
        if (!shared) {
            busy = true;
            break;
        }
        inode.readLock = true;
        locked.push_back(&inode);
    }
    if (busy) {
        for (Inode* inode : locked)
            if (inode->readers == 0) {
                fileLock(inode->fd, F_UNLCK, kSharedFirst, kSharedSize);
                inode->readLock = false;
            }
        return false;
    }
    for (ReaderFile* r : group.files) {
        Inode& inode = *r->inode;
        auto* snapshot = new Snapshot;
        struct stat st = {};
        snapshot->size = ::fstat(inode.fd, &st) == 0 ? st.st_size : 0;
        r->snapshot = snapshot;
        ++inode.readers;
        const std::unique_lock<IoLock> io(inode.io);
        inode.snapshots.push_back(snapshot);
    }
    group.held = true;
    return true;
}

bool readAll(int fd, char* buf, size_t amount, off_t offset, size_t& got)
{
    got = 0;
    while (got < amount) {
        const ssize_t n = ::pread(fd, buf + got, amount - got, off_t(offset + off_t(got)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += size_t(n);
    }
    return true;
}

int readerRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset)
{
    ReaderFile* r = readerOf(f);
    char* out = static_cast<char*>(buf);
    const std::shared_lock<IoLock> io(r->inode->io);
    const Snapshot* s = r->snapshot;
    size_t got = 0;
    if (!s || s->blocks.empty()) {
        size_t want = size_t(amount);
        if (s)
            want = size_t(std::clamp<sqlite3_int64>(s->size - offset, 0, amount));
        if (!readAll(r->inode->fd, out, want, off_t(offset), got))
            return SQLITE_IOERR_READ;
    } else {
        // Block by block: the kept ones from the snapshot, runs of the
        // others from the file; nothing past the snapshot's size.
        const sqlite3_int64 end = std::min<sqlite3_int64>(offset + amount, s->size);
        sqlite3_int64 at = offset;
        while (at < end) {
            const sqlite3_int64 block = at / kBlock;
            const sqlite3_int64 blockEnd = std::min(end, (block + 1) * kBlock);
            const auto it = s->blocks.find(block);
            if (it != s->blocks.end()) {
                std::memcpy(out + (at - offset), it->second.get() + (at - block * kBlock), size_t(blockEnd - at));
                got += size_t(blockEnd - at);
                at = blockEnd;
                continue;
            }
            sqlite3_int64 runEnd = blockEnd;
            while (runEnd < end && !s->blocks.count(runEnd / kBlock))
                runEnd = std::min(end, runEnd + kBlock);
            size_t n = 0;
            if (!readAll(r->inode->fd, out + (at - offset), size_t(runEnd - at), off_t(at), n))
                return SQLITE_IOERR_READ;
            got += n;
            if (n < size_t(runEnd - at))
                break;
            at = runEnd;
        }
    }
    if (got < size_t(amount)) {
        std::memset(out + got, 0, size_t(amount) - got);
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int readerUnlock(sqlite3_file* f, int level)
{
    ReaderFile* r = readerOf(f);
    if (level >= r->level)
        return SQLITE_OK;
    const std::lock_guard<std::mutex> lock(Registry::instance().mutex);
    r->level = SQLITE_LOCK_NONE;
    Group& group = *r->group;
    if (--group.locked == 0 && group.held)
        letGo(group);
    return SQLITE_OK;
}

int readerLock(sqlite3_file* f, int level)
{
    ReaderFile* r = readerOf(f);
    if (r->level >= level)
        return SQLITE_OK;
    // A reader writes nothing: a hot journal left by another program's
    // crash waits for the program's connection to roll it back.
    if (level > SQLITE_LOCK_SHARED)
        return SQLITE_BUSY;
    const std::lock_guard<std::mutex> lock(Registry::instance().mutex);
    Group& group = *r->group;
    if (!group.held && !takeReadLocks(group))
        return SQLITE_BUSY;
    r->level = SQLITE_LOCK_SHARED;
    ++group.locked;
    return SQLITE_OK;
}

int readerClose(sqlite3_file* f)
{
    ReaderFile* r = readerOf(f);
    readerUnlock(f, SQLITE_LOCK_NONE);
    Registry& registry = Registry::instance();
    {
        // A file closed while the others of its group read (a detached one)
        // leaves the group.
        const std::lock_guard<std::mutex> lock(registry.mutex);
        Group& group = *r->group;
        if (group.held)
            letGoOf(*r);
        group.files.erase(std::remove(group.files.begin(), group.files.end(), r), group.files.end());
        --r->inode->readerFiles;
        registry.forgetIfUnused(r->inode);
    }
    r->group.~shared_ptr<Group>();
    r->inode = nullptr;
    return SQLITE_OK;
}

int readerWrite(sqlite3_file*, const void*, int, sqlite3_int64)
{
    return SQLITE_IOERR_WRITE;
}

int readerTruncate(sqlite3_file*, sqlite3_int64)
{
    return SQLITE_IOERR_TRUNCATE;
}

int readerSync(sqlite3_file*, int)
{
    return SQLITE_OK;
}

int readerFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    ReaderFile* r = readerOf(f);
    const std::shared_lock<IoLock> io(r->inode->io);
    if (r->snapshot) {
        *size = r->snapshot->size;
        return SQLITE_OK;
    }
    struct stat st = {};
    if (::fstat(r->inode->fd, &st) != 0)
        return SQLITE_IOERR_FSTAT;
    *size = st.st_size;
    return SQLITE_OK;
}

int readerCheckReserved(sqlite3_file* f, int* out)
{
    ReaderFile* r = readerOf(f);
    const std::lock_guard<std::mutex> lock(Registry::instance().mutex);
    const auto& files = r->inode->programFiles;
    *out = std::any_of(files.begin(), files.end(), [](const ProgramFile* p) { return p->level >= SQLITE_LOCK_RESERVED; })
        || lockedAgainst(r->inode->fd, F_WRLCK, kReservedByte, 1);
    return SQLITE_OK;
}

int readerFileControl(sqlite3_file* f, int op, void* arg)
{
    if (op == SQLITE_FCNTL_LOCKSTATE) {
        *static_cast<int*>(arg) = readerOf(f)->level;
        return SQLITE_OK;
    }
    return SQLITE_NOTFOUND;
}

int readerSectorSize(sqlite3_file*)
{
    return 4096;
}

int readerDevice(sqlite3_file*)
{
    return 0;
}

// Version 1: no shared memory and no mapping, so that every read of the
// file is the layer's.
const sqlite3_io_methods kReaderMethods = {
    1, readerClose, readerRead, readerWrite, readerTruncate, readerSync, readerFileSize, readerLock, readerUnlock,
    readerCheckReserved, readerFileControl, readerSectorSize, readerDevice, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr};

int openReaderFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    if (!(flags & SQLITE_OPEN_MAIN_DB) || !name)
        return g_platform->xOpen(g_platform, name, file, flags, outFlags);
    file->pMethods = nullptr;
    Inode* inode = Registry::instance().attachReader(name);
    if (!inode)
        return SQLITE_CANTOPEN;
    auto* r = readerOf(file);
    r->inode = inode;
    new (&r->group) std::shared_ptr<Group>(std::make_shared<Group>());
    r->group->files.push_back(r);
    r->level = SQLITE_LOCK_NONE;
    r->snapshot = nullptr;
    if (outFlags)
        *outFlags = flags;
    file->pMethods = &kReaderMethods;
    return SQLITE_OK;
}

void registerLayers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_platform = sqlite3_vfs_find(nullptr);
        g_program = *g_platform;
        g_program.zName = "velmora-program";
        g_program.pNext = nullptr;
        g_program.szOsFile = kProgramHead + g_platform->szOsFile;
        g_program.xOpen = openProgramFile;
        sqlite3_vfs_register(&g_program, 0);
        g_reader = *g_platform;
        g_reader.zName = "velmora-reader";
        g_reader.pNext = nullptr;
        g_reader.szOsFile = std::max(g_platform->szOsFile, int(sizeof(ReaderFile)));
        g_reader.xOpen = openReaderFile;
        sqlite3_vfs_register(&g_reader, 0);
    });
}

} // namespace

namespace FileLayer {

const char* programLayer()
{
    registerLayers();
    return g_program.zName;
}

const char* readerLayer()
{
    registerLayers();
    return g_reader.zName;
}

void readTogether(const std::vector<sqlite3_file*>& files)
{
    const std::lock_guard<std::mutex> lock(Registry::instance().mutex);
    auto group = std::make_shared<Group>();
    for (sqlite3_file* f : files) {
        if (!f || f->pMethods != &kReaderMethods)
            continue;
        ReaderFile* r = readerOf(f);
        if (r->group->held)
            return;   // not while a read is under way
        group->files.push_back(r);
    }
    for (ReaderFile* r : group->files) {
        auto& old = r->group->files;
        old.erase(std::remove(old.begin(), old.end(), r), old.end());
        r->group = group;
    }
}

int descriptorOf(sqlite3_file* file)
{
    return file && file->pMethods == &kReaderMethods ? readerOf(file)->inode->fd : -1;
}

bool lockedByAnotherProgram(sqlite3_file* file)
{
    if (!file)
        return false;
    Inode* inode = nullptr;
    int fd = -1;
    if (file->pMethods == &kReaderMethods) {
        inode = readerOf(file)->inode;
        fd = inode->fd;
    } else if (file->pMethods == &kProgramMethods) {
        inode = reinterpret_cast<ProgramFile*>(file)->inode;
        fd = reinterpret_cast<ProgramFile*>(file)->fd;
    }
    if (!inode || fd < 0)
        return false;
    const std::lock_guard<std::mutex> lock(Registry::instance().mutex);
    // Another program's connection in this process (as a second program on
    // one computer would be), for a file of a program's connection.
    if (file->pMethods == &kProgramMethods) {
        const auto& files = inode->programFiles;
        if (std::any_of(files.begin(), files.end(), [&](const ProgramFile* p) {
                return &p->base != file && p->level > SQLITE_LOCK_NONE;
            }))
            return true;
    }
    // The process's own locks are never reported here, but for the
    // readers' open-file read lock: with it held, only another program's
    // write lock on the readers' range is seen there.
    return lockedAgainst(fd, F_WRLCK, kPendingByte, 2)
        || lockedAgainst(fd, inode->readLock ? F_RDLCK : F_WRLCK, kSharedFirst, kSharedSize);
}

} // namespace FileLayer
