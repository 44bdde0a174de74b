// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/FileReplace.h"

#include "platform/system/FileReplaceSteps_p.h"
#include "platform/system/FolderLockSteps_p.h"

#include "platform/system/FileRead.h"
#include "platform/system/FolderLock.h"
#include "platform/system/Paths.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <vector>

namespace platform {

namespace detail {
bool (*replaceStepHook)(unsigned step) = nullptr;
} // namespace detail

namespace {

using detail::failedReplace;

std::filesystem::path folderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

constexpr std::uint64_t fnvOffset = 14695981039346656037ull;
constexpr std::uint64_t fnvPrime = 1099511628211ull;

// The checksum of records of the first form: FNV-1a over the bytes.
std::uint64_t byteChecksum(std::string_view bytes) {
    std::uint64_t hash = fnvOffset;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= fnvPrime;
    }
    return hash;
}

// The checksum of records of the second form: the same steps over eight
// bytes at a time, as little-endian words, each folding its high half back
// in; the last bytes as in the first form. Enough to tell a complete new
// file from a torn one or the old one, at an eighth of the steps.
std::uint64_t wordChecksum(std::string_view bytes) {
    std::uint64_t hash = fnvOffset;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < 8; ++i)
            word |= std::uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
        hash = (hash ^ word) * fnvPrime;
        hash ^= hash >> 32;
    }
    return hash ^ byteChecksum(bytes.substr(at));
}

// One line of the record: a new file, its target, the content's size and checksum.
struct RecordEntry {
    std::filesystem::path temporary;
    std::filesystem::path target;
    std::uint64_t size = 0;
    std::uint64_t sum = 0;
    std::uint64_t (*checksum)(std::string_view) = wordChecksum;
};

// Records are written in the second form; one of the first form, left by an
// earlier version, is still carried through.
constexpr std::string_view recordStart = "replace-record 2\n";
constexpr std::string_view firstFormStart = "replace-record 1\n";
constexpr std::string_view recordEnd = "end\n";

void appendField(std::string& out, const std::filesystem::path& path) {
    const std::string utf8 = utf8FromPath(path);
    out += std::to_string(utf8.size()) + ':' + utf8 + '\n';
}

std::string recordBytes(const std::vector<RecordEntry>& entries) {
    std::string out(recordStart);
    for (const RecordEntry& entry : entries) {
        appendField(out, entry.temporary);
        appendField(out, entry.target);
        out += std::to_string(entry.size) + ' ' + std::to_string(entry.sum) + '\n';
    }
    out += recordEnd;
    return out;
}

// A number up to `stop`; false when there is none.
bool readNumber(std::string_view& in, char stop, std::uint64_t& value) {
    const std::size_t end = in.find(stop);
    if (end == 0 || end == std::string_view::npos || end > 20)
        return false;
    value = 0;
    for (const char c : in.substr(0, end)) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    in.remove_prefix(end + 1);
    return true;
}

bool readField(std::string_view& in, std::filesystem::path& path) {
    std::uint64_t size = 0;
    if (!readNumber(in, ':', size) || size + 1 > in.size() || in[size] != '\n')
        return false;
    path = pathFromUtf8(in.substr(0, size));
    in.remove_prefix(size + 1);
    return true;
}

// The entries of a complete record; nothing for a torn or foreign one.
std::optional<std::vector<RecordEntry>> parseRecord(std::string_view in) {
    const bool firstForm = in.starts_with(firstFormStart);
    if (!firstForm && !in.starts_with(recordStart))
        return std::nullopt;
    in.remove_prefix(recordStart.size());
    std::vector<RecordEntry> entries;
    while (in != recordEnd) {
        RecordEntry entry;
        if (firstForm)
            entry.checksum = byteChecksum;
        if (!readField(in, entry.temporary) || !readField(in, entry.target) ||
            !readNumber(in, ' ', entry.size) || !readNumber(in, '\n', entry.sum))
            return std::nullopt;
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool isThere(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::symlink_status(file, ec).type() !=
               std::filesystem::file_type::not_found &&
           !ec;
}

// Whether `file` holds exactly the content the record promised its target.
bool holds(const std::filesystem::path& file, const RecordEntry& entry) {
    const FileContent content = readWholeFile(file, entry.size);
    return content.state == FileState::Read && content.bytes.size() == entry.size &&
           entry.checksum(content.bytes) == entry.sum;
}

SystemError flushFolders(const std::vector<std::filesystem::path>& files) {
    std::vector<std::filesystem::path> folders;
    for (const std::filesystem::path& file : files)
        if (std::find(folders.begin(), folders.end(), folderOf(file)) == folders.end())
            folders.push_back(folderOf(file));
    for (const std::filesystem::path& folder : folders)
        if (const SystemError error = detail::flushFolder(folder); error.failed())
            return error;
    return {};
}

// Carries a complete record through, or drops a set whose new files never all
// reached the drive whole (then no rename has happened yet: the renames start
// only once every new file and the record are flushed).
SystemError finishRecord(const std::filesystem::path& record, std::string_view bytes) {
    if (const std::optional<std::vector<RecordEntry>> entries = parseRecord(bytes)) {
        const bool committed = std::all_of(entries->begin(), entries->end(), [](const auto& e) {
            return isThere(e.temporary) ? holds(e.temporary, e) : holds(e.target, e);
        });
        std::vector<std::filesystem::path> targets;
        for (const RecordEntry& entry : *entries) {
            if (!committed) {
                detail::removeFile(entry.temporary);
            } else if (isThere(entry.temporary)) {
                if (const SystemError error = detail::renameOver(entry.temporary, entry.target);
                    error.failed())
                    return error;
            }
            targets.push_back(entry.target);
        }
        if (committed)
            if (const SystemError error = flushFolders(targets); error.failed())
                return error;
    }
    return detail::removeFile(record);
}

bool isRecordName(const std::string& utf8) {
    return utf8 == replaceRecordName || utf8.starts_with(replaceRecordPrefix);
}

bool stopsHere(unsigned& step) {
    ++step;
    return detail::replaceStepHook && detail::replaceStepHook(step);
}

} // namespace

std::filesystem::path replacedFile(const std::filesystem::path& target) {
    std::filesystem::path file = target;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec)) || ec)
            return file;
        const std::filesystem::path link = std::filesystem::read_symlink(file, ec);
        if (ec)
            return file;
        file = link.is_absolute() ? link : folderOf(file) / link;
    }
    return file;
}

std::optional<std::filesystem::path> danglingLinkTarget(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec)) || ec)
        return std::nullopt;
    const std::filesystem::path target = replacedFile(file);
    if (std::filesystem::symlink_status(target, ec).type() != std::filesystem::file_type::not_found)
        return std::nullopt;
    return target;
}

namespace {

// Whether the file `name` (a record or a new file) was left by a writer
// that is known to be gone: the tag in its name names a process of this
// machine that has ended.
bool leftByGoneWriter(const std::string& name) {
    std::string_view rest = name;
    rest.remove_prefix(isRecordName(name) && name != replaceRecordName ? replaceRecordPrefix.size()
                                                                        : replaceTemporaryPrefix.size());
    const std::size_t dot = rest.rfind('.');
    return dot != std::string_view::npos && detail::writerGone(rest.substr(0, dot));
}

// Recovery in `folder`. Where the caller holds its lock, no live replacement
// is under way there, so every record and new file found is a dead one's.
// Where no lock could be had (`locked` false), only what a writer known to be
// gone left is touched; the rest may be another program's at work and stays.
// Records are taken in the order of their names; a record that cannot be
// carried through stops it, and the new files stay with it.
SystemError finishUnderLock(const std::filesystem::path& folder, bool locked = true) {
    std::vector<std::filesystem::path> records, temporaries;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = utf8FromPath(it->path().filename());
        std::error_code typeError;
        if (!name.starts_with(replaceTemporaryPrefix) || !it->is_regular_file(typeError))
            continue;
        if (!locked && !leftByGoneWriter(name))
            continue;
        (isRecordName(name) ? records : temporaries).push_back(it->path());
    }
    std::sort(records.begin(), records.end());
    for (const std::filesystem::path& record : records) {
        const FileContent content = readWholeFile(record, std::uintmax_t{1} << 24);
        if (content.state == FileState::Read) {
            if (const SystemError error = finishRecord(record, content.bytes); error.failed())
                return error;
        } else if (content.state == FileState::Unreadable) {
            return content.error;
        }
    }
    for (const std::filesystem::path& file : temporaries)
        detail::removeFile(file);
    return {};
}

SystemError busyError() {
    return {ErrorKind::Busy, 0};
}

} // namespace

SystemError finishReplacements(const std::filesystem::path& folder,
                               std::chrono::milliseconds patience) {
    try {
        const FolderLock lock(folder, patience);
        if (lock.busy())
            return busyError();
        return finishUnderLock(folder, lock.state() == LockState::Held);
    } catch (const std::bad_alloc&) {
        return systemError(std::make_error_code(std::errc::not_enough_memory));
    }
}

ReplaceResult replaceFiles(std::span<const FileReplacement> files) {
    if (files.empty())
        return {};
    try {
        std::vector<std::filesystem::path> targets;
        for (const FileReplacement& file : files)
            targets.push_back(replacedFile(file.target));

        // Every folder written in is locked until the end, in one order for
        // all, so two writers never wait for each other crosswise.
        const std::filesystem::path recordFolder = folderOf(files[0].target);
        std::vector<std::filesystem::path> folders{recordFolder};
        for (const std::filesystem::path& target : targets)
            folders.push_back(folderOf(target));
        std::sort(folders.begin(), folders.end());
        folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
        std::vector<FolderLock> locks;
        locks.reserve(folders.size());
        const auto locked = [&](const std::filesystem::path& folder) {
            const auto at = std::find(folders.begin(), folders.end(), folder);
            return locks[static_cast<std::size_t>(at - folders.begin())].state() ==
                   LockState::Held;
        };
        for (const std::filesystem::path& folder : folders) {
            locks.emplace_back(folder);
            if (locks.back().busy()) {
                ReplaceResult busy =
                    failedReplace(ReplaceProblem::FolderBusy, 0, files[0].target, busyError());
                busy.holder = locks.back().holder();
                return busy;
            }
        }

        // What a dead process left unfinished here is finished first, so a
        // half-replaced set is never taken as the old state.
        if (const SystemError error = finishUnderLock(recordFolder, locked(recordFolder));
            error.failed())
            return failedReplace(ReplaceProblem::CheckFailed, 0, recordFolder / replaceRecordName,
                                 error);
        for (const std::filesystem::path& folder : folders)
            if (folder != recordFolder)
                (void)finishUnderLock(folder, locked(folder));

        std::vector<detail::KeptProperties> kept(files.size());
        for (std::size_t i = 0; i < files.size(); ++i)
            if (std::optional<ReplaceResult> blocked = detail::checkTarget(i, targets[i], kept[i]))
                return *blocked;

        unsigned step = 0;
        std::vector<detail::PendingFile> pending(files.size());
        detail::PendingFile record;
        const auto died = [&] {
            for (detail::PendingFile& file : pending)
                file.abandon();
            record.abandon();
            return failedReplace(ReplaceProblem::RenameFailed, 0, targets[0]);
        };
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (const SystemError error = pending[i].write(targets[i], files[i].bytes, kept[i]);
                error.failed())
                return failedReplace(ReplaceProblem::WriteFailed, i, targets[i], error);
            if (stopsHere(step))
                return died();
        }

        // The record goes to the drive together with the new files. Once all
        // of them and their names are there, the set is committed: from then
        // on it ends replaced whole, by this process or by the next one that
        // finds the record, which checks every new file against it first.
        const bool recorded = files.size() > 1;
        std::filesystem::path recordFile = recordFolder / replaceRecordName;
        std::vector<std::filesystem::path> written;
        if (recorded) {
            std::vector<RecordEntry> entries;
            for (std::size_t i = 0; i < files.size(); ++i)
                entries.push_back({std::filesystem::absolute(pending[i].temporary()),
                                   std::filesystem::absolute(targets[i]), files[i].bytes.size(),
                                   wordChecksum(files[i].bytes)});
            if (const SystemError error = record.write(recordFile, recordBytes(entries),
                                                       std::nullopt, replaceRecordPrefix);
                error.failed())
                return failedReplace(ReplaceProblem::WriteFailed, 0, recordFile, error);
            recordFile = record.temporary();
            written.push_back(recordFile);
        }
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (const SystemError error = pending[i].flush(); error.failed())
                return failedReplace(ReplaceProblem::WriteFailed, i, targets[i], error);
            written.push_back(pending[i].temporary());
        }
        if (recorded) {
            SystemError error = record.flush();
            if (!error.failed())
                error = flushFolders(written);
            if (error.failed())
                return failedReplace(ReplaceProblem::WriteFailed, 0, recordFile, error);
            if (stopsHere(step))
                return died();
        }

        for (std::size_t i = 0; i < files.size(); ++i) {
            if (const SystemError error = pending[i].rename(targets[i]); error.failed()) {
                if (i == 0) // nothing renamed: the new files and the record go
                    return failedReplace(ReplaceProblem::RenameFailed, i, targets[i], error);
                // The record stays and is carried through once more at once;
                // what still fails is completed by the next replacement or
                // load here.
                for (detail::PendingFile& file : pending)
                    file.abandon();
                record.abandon();
                if (locked(recordFolder) && !finishUnderLock(recordFolder).failed())
                    return {};
                return failedReplace(ReplaceProblem::RenameFailed, i, targets[i], error);
            }
            if (stopsHere(step))
                return died();
        }
        // Only now are the new names sure to outlive a power cut. Where that
        // cannot be confirmed the record stays, so the next recovery here
        // flushes them once more.
        if (const SystemError error = flushFolders(targets); error.failed()) {
            record.abandon();
            return failedReplace(ReplaceProblem::FlushFailed, files.size() - 1, targets.back(),
                                 error);
        }
        if (stopsHere(step))
            return died();
        return {}; // the record is removed with `record`
    } catch (const std::bad_alloc&) {
        return {ReplaceProblem::WriteFailed,
                0,
                {},
                systemError(std::make_error_code(std::errc::not_enough_memory)),
                {}};
    }
}

ReplaceResult checkReplaceable(const std::filesystem::path& target) {
    detail::KeptProperties kept;
    if (std::optional<ReplaceResult> blocked = detail::checkTarget(0, target, kept))
        return *blocked;
    return {};
}

ReplaceResult replaceFile(const std::filesystem::path& target, std::string_view bytes) {
    const FileReplacement file{target, bytes};
    return replaceFiles(std::span<const FileReplacement>(&file, 1));
}

std::string germanReason(const ReplaceResult& result) {
    switch (result.problem) {
    case ReplaceProblem::None:
        return "Kein Fehler";
    case ReplaceProblem::FolderInPlace:
        return "An ihrer Stelle liegt ein Ordner";
    case ReplaceProblem::ReadOnlyFile:
        return "Die Datei ist schreibgeschützt";
    case ReplaceProblem::FolderNotWritable:
        if (result.error.kind == ErrorKind::ReadOnlyFileSystem)
            return germanReason(result.error);
        return "Zugriff verweigert (keine Schreibberechtigung im Ordner)";
    case ReplaceProblem::FolderMissing:
        return "Der Ordner existiert nicht (mehr)";
    case ReplaceProblem::FolderBusy:
        return germanBusyReason(result.holder);
    case ReplaceProblem::CheckFailed:
    case ReplaceProblem::WriteFailed:
    case ReplaceProblem::RenameFailed:
    case ReplaceProblem::FlushFailed:
        break;
    }
    return germanReason(result.error);
}

SystemError createFolders(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return systemError(ec);
}

} // namespace platform
