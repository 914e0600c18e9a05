#pragma once
// The part of a file system that is the same wherever the bytes live: name
// resolution, the numbered channels, and reading lines, fields and numbers.
// The disk and the in-memory file systems supply only the storage below it,
// so a test on memory files exercises the very code that runs on disk.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_names.h"
#include "platform/file_system.h"
#include "platform/text_reader.h"

// Where written bytes go. write() returns 0 or an error code (57 when the
// device refuses them, e.g. a full disk); close() likewise.
class OutputSink {
  public:
    virtual ~OutputSink() = default;
    virtual int write(std::string_view bytes) = 0;
    virtual int close() = 0;
};

class DosFileSystem : public FileSystem {
  public:
    int open(std::string_view name, OpenMode mode, int channel) override;
    int close(int channel) override;
    void close_all() override;
    int read_line(int channel, std::string& line) override;
    int read_field(int channel, std::string& field) override;
    int read_number(int channel, float& value) override;
    bool eof(int channel) override;
    bool cut(int channel) override;
    int write(int channel, std::string_view text, bool line_end = true) override;

    bool exists(std::string_view name) override;
    int remove(std::string_view name) override;
    int rename(std::string_view from, std::string_view to) override;
    int list(std::string_view pattern, std::vector<std::string>& names) override;
    int read_all(std::string_view name, std::string& contents) override;
    int write_all(std::string_view name, std::string_view contents) override;

    // Largest file read_all takes in whole; larger ones give 57.
    static constexpr std::size_t kMaxWholeFile = 64u << 20;

    std::string failure_reason() const override { return *reason_; }

  protected:
    // Storage primitives, on paths relative to the data directory with "/"
    // between components, exactly as resolved (folders known to exist).
    virtual bool list_folder(const std::string& folder, std::vector<dos::Entry>& entries) = 0;
    virtual int open_source(const std::string& path, std::unique_ptr<ByteSource>& source) = 0;
    virtual int open_sink(const std::string& path, bool append,
                          std::unique_ptr<OutputSink>& sink) = 0;
    virtual int remove_path(const std::string& path) = 0;
    // Replaces `to` when it exists.
    virtual int rename_path(const std::string& from, const std::string& to) = 0;
    // An entry spelled exactly so, found without listing its folder (see
    // dos::ProbeEntry); a storage that cannot tell says kNotKnown.
    virtual dos::Probe probe_path(const std::string& /*path*/, bool& /*is_dir*/) {
        return dos::Probe::kNotKnown;
    }

    int resolve(std::string_view name, dos::Resolved& out);
    // Returns `code`, remembering `why` as the cause of the failure.
    int refuse(int code, const char* why);

    // Why the last failing call failed; shared with the open files' sinks,
    // whose writes fail too.
    std::shared_ptr<std::string> reason_ = std::make_shared<std::string>();

  private:
    struct Channel {
        std::unique_ptr<TextReader> reader;
        std::unique_ptr<OutputSink> sink;
        bool in_use() const { return reader || sink; }
    };
    Channel* channel_at(int channel);
    TextReader* reader_at(int channel);

    std::array<Channel, kChannels> channels_;
};
