/*
 * Carries out file calls on numbered channels and whole files, leaving the actual bytes to the
 * storage primitives a derived class supplies. A name is first resolved against the stored
 * folders, and the resulting path goes to a primitive that opens, removes or renames it. Opening
 * fills a channel with either a reader or a sink; later reads and writes go through that object
 * until close frees the channel. Failures come back as codes, and some also leave a cause in the
 * shared reason text.
 */
#include "platform/dos_file_system.h"

#include <algorithm>

#include "base/text.h"

// Channel 0 has a slot in the array but is refused, so the usable numbers run from 1 to kChannels
// - 1.
DosFileSystem::Channel* DosFileSystem::channel_at(int channel) {
    if (channel < 1 || channel >= kChannels) return nullptr;
    return &channels_[static_cast<std::size_t>(channel)];
}

TextReader* DosFileSystem::reader_at(int channel) {
    Channel* ch = channel_at(channel);
    return ch ? ch->reader.get() : nullptr;
}

int DosFileSystem::refuse(int code, const char* why) {
    *reason_ = why;
    return code;
}

int DosFileSystem::resolve(std::string_view name, dos::Resolved& out) {
    // The probe is handed on by address, which is sound because it outlives the dos::resolve call
    // that uses it.
    const dos::ProbeEntry probe = [this](const std::string& path, bool& is_dir) {
        return probe_path(path, is_dir);
    };
    const int code = dos::resolve(
        name,
        [this](const std::string& f, std::vector<dos::Entry>& e) { return list_folder(f, e); }, out,
        &probe);
    if (code == fserr::PathNotFound) return refuse(code, "a folder on the way is missing");
    if (code == fserr::BadFileName) return refuse(code, "not a name the station can use");
    return code;
}

// A channel must be closed before it is opened again. The name is resolved before the modes part
// ways, so a bad name or missing folder gives the same code for reading and writing.
int DosFileSystem::open(std::string_view name, OpenMode mode, int channel) {
    Channel* ch = channel_at(channel);
    if (ch == nullptr || ch->in_use()) return fserr::BadFileNumber;
    dos::Resolved r;
    if (int rc = resolve(name, r); rc != 0) return rc;
    if (mode == OpenMode::Input) {
        if (!r.exists || r.is_dir) return fserr::FileNotFound;
        std::unique_ptr<ByteSource> source;
        if (int rc = open_source(r.path(), source); rc != 0) return rc;
        // The reader is set only once the source has opened, so a failed open for input leaves the
        // channel free.
        ch->reader = std::make_unique<TextReader>(std::move(source));
        return 0;
    }
    if (r.is_dir) return refuse(fserr::BadFileName, "a folder of that name is in the way");
    // A new write starts without the cause of an earlier failure.
    reason_->clear();
    // A missing file is no error here. When the name matches an entry in other capitals, the path
    // carries the stored spelling, so the existing file is written.
    return open_sink(r.path(), mode == OpenMode::Append, ch->sink);
}

// Closing an idle channel gives 0. The sink's own close code is kept before the sink is dropped,
// since a write may fail only then; the channel becomes free either way.
int DosFileSystem::close(int channel) {
    Channel* ch = channel_at(channel);
    if (ch == nullptr) return fserr::BadFileNumber;
    int rc = 0;
    if (ch->sink) rc = ch->sink->close();
    ch->sink.reset();
    ch->reader.reset();
    return rc;
}

bool DosFileSystem::cut(int channel) {
    TextReader* r = reader_at(channel);
    return r && r->cut();
}

void DosFileSystem::close_all() {
    for (int c = 1; c < kChannels; ++c) close(c);
}

int DosFileSystem::read_line(int channel, std::string& line) {
    line.clear();
    TextReader* r = reader_at(channel);
    return r ? r->read_line(line) : fserr::BadFileNumber;
}

int DosFileSystem::read_field(int channel, std::string& field) {
    field.clear();
    TextReader* r = reader_at(channel);
    return r ? r->read_field(field) : fserr::BadFileNumber;
}

int DosFileSystem::read_number(int channel, float& value) {
    value = 0;
    TextReader* r = reader_at(channel);
    return r ? r->read_number(value) : fserr::BadFileNumber;
}

// A channel with no reader, including one open for writing, counts as at its end, so a loop
// reading until eof stops.
bool DosFileSystem::eof(int channel) {
    TextReader* r = reader_at(channel);
    return r == nullptr || r->at_end();
}

int DosFileSystem::write(int channel, std::string_view text, bool line_end) {
    Channel* ch = channel_at(channel);
    if (ch == nullptr || !ch->sink) return fserr::BadFileNumber;
    // The line end is a second write, skipped when the text fails: "AB" with line_end sends "AB"
    // and then two more bytes.
    if (int rc = ch->sink->write(text); rc != 0) return rc;
    return line_end ? ch->sink->write("\r\n") : 0;
}

bool DosFileSystem::exists(std::string_view name) {
    dos::Resolved r;
    return resolve(name, r) == 0 && r.exists && !r.is_dir;
}

int DosFileSystem::remove(std::string_view name) {
    dos::Resolved r;
    if (int rc = resolve(name, r); rc != 0) return rc;
    if (!r.exists || r.is_dir) return fserr::FileNotFound;
    return remove_path(r.path());
}

int DosFileSystem::rename(std::string_view from, std::string_view to) {
    dos::Resolved src, dst;
    if (int rc = resolve(from, src); rc != 0) return rc;
    if (!src.exists || src.is_dir) return fserr::FileNotFound;
    if (int rc = resolve(to, dst); rc != 0) return rc;
    if (dst.is_dir) return refuse(fserr::BadFileName, "a folder of that name is in the way");
    // Resolving finds the stored spelling, so renaming a.txt to A.TXT, with no separate A.TXT
    // present, yields equal paths and returns 0 with the name unchanged.
    if (src.path() == dst.path()) return 0;
    return rename_path(src.path(), dst.path());
}

// The folder part must exist, but a pattern that matches nothing is a success with an empty list.
int DosFileSystem::list(std::string_view pattern, std::vector<std::string>& names) {
    names.clear();
    dos::Resolved r;
    const int rc = dos::resolve_pattern(
        pattern,
        [this](const std::string& f, std::vector<dos::Entry>& e) { return list_folder(f, e); }, r);
    if (rc != 0) return rc;
    std::vector<dos::Entry> entries;
    if (!list_folder(r.folder, entries)) return fserr::PathNotFound;
    for (const dos::Entry& e : entries) {
        if (!e.is_dir && dos::wildcard_match(r.leaf, e.name)) names.push_back(e.name);
    }
    // Sorted as the operator reads them: by the upper-case name, ties by spelling.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // For example b, a, A come out as A, a, b: the two spellings of A tie in upper case and
        // then compare as stored.
        const std::string ua = text::upper(a), ub = text::upper(b);
        return ua != ub ? ua < ub : a < b;
    });
    return 0;
}

int DosFileSystem::read_all(std::string_view name, std::string& contents) {
    contents.clear();
    dos::Resolved r;
    if (int rc = resolve(name, r); rc != 0) return rc;
    if (!r.exists || r.is_dir) return fserr::FileNotFound;
    std::unique_ptr<ByteSource> source;
    if (int rc = open_source(r.path(), source); rc != 0) return rc;
    char buf[4096];
    for (;;) {
        const long got = source->fill(buf, sizeof buf);
        if (got < 0) return fserr::DeviceIo;
        if (got == 0) return 0;
        // Checked before appending, so contents never grows past the limit; a file of exactly
        // kMaxWholeFile bytes still passes. An oversized file leaves contents empty, while a read
        // error above leaves the bytes gathered so far.
        if (contents.size() + static_cast<std::size_t>(got) > kMaxWholeFile) {
            contents.clear();
            return fserr::DeviceIo;
        }
        contents.append(buf, static_cast<std::size_t>(got));
    }
}

int DosFileSystem::write_all(std::string_view name, std::string_view contents) {
    dos::Resolved r;
    if (int rc = resolve(name, r); rc != 0) return rc;
    if (r.is_dir) return refuse(fserr::BadFileName, "a folder of that name is in the way");
    reason_->clear();
    std::unique_ptr<OutputSink> sink;
    if (int rc = open_sink(r.path(), false, sink); rc != 0) return rc;
    const int rc = sink->write(contents);
    // The sink is closed even after a failed write, and the write's code, being the earlier
    // failure, takes precedence over the one from closing.
    const int closed = sink->close();
    return rc != 0 ? rc : closed;
}
