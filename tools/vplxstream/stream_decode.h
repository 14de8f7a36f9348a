// Decoder of the VPLX print stream for tests and inspection: walks the outer records, joins
// the payloads of each run of consecutive command-block records (0xF5) into one stream and
// splits it into inner command records, producing one text line per record. Every read is
// bounded by the input: lengths and record sizes that claim more than is there are reported,
// never followed.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>

struct StreamOuterRecord {
    size_t offset;  // of the header in the input
    uint8_t type;
    uint32_t length;               // as the header claims
    bool truncated;                // the input ends before the payload does
    std::vector<uint8_t> payload;  // what the input holds of it
};

struct StreamInnerRecord {
    size_t run;                  // index of the run of command blocks it belongs to
    size_t offset;               // in the joined payloads of that run
    std::vector<uint8_t> bytes;  // the whole record
};

struct StreamDecoded {
    std::vector<StreamOuterRecord> outer;
    std::vector<StreamInnerRecord> inner;
    std::vector<std::string> lines;  // outer lines at the left, inner lines indented by two
    size_t errors = 0;               // malformed or truncated records
};

// Decodes `size` bytes. Returns true when the whole input was well-formed.
bool StreamDecode(const uint8_t* data, size_t size, StreamDecoded* out);

// Splits one joined command stream into inner records (appended to out->inner with `run`),
// with their lines. Returns true when the stream ended exactly at a record boundary.
bool StreamDecodeInner(const uint8_t* data, size_t size, size_t run, StreamDecoded* out);

// The line of one inner record (its size already checked against the bytes given).
std::string StreamDescribeInner(const uint8_t* rec, size_t size);

// Size of the inner record at `rec` with `avail` bytes available, from its opcode and size
// fields; 0 when the opcode is unknown or the bytes that hold the size are not there.
size_t StreamInnerRecordSize(const uint8_t* rec, size_t avail);
