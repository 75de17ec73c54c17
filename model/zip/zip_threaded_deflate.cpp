#include "model/zip/zip_threaded_deflate.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <pthread.h>
#include <thread>
#include <zlib.h>

namespace {

constexpr size_t kPieceSize = size_t{1} << 20;
constexpr size_t kWindow = size_t{1} << 15;
// Enough to bring a large song's save well under a second; more would only
// crowd the host's own threads.
constexpr unsigned kMostThreads = 8;
// Pieces deflated in one turn, for each thread: with two, a helper that
// ends its first piece early takes another while the slowest ends.
constexpr size_t kPiecesPerThread = 2;
// deflate itself needs a few KiB of stack.
constexpr size_t kHelperStack = size_t{256} << 10;
// Level 9's own settings but for a hash chain searched to 1024 instead of
// 4096: on song documents, whose lines repeat with small changes, the
// longer search finds nothing better (the same size to a thousandth) and
// costs a quarter more time.
constexpr int kChain = 1024;
// zlib's state at level 9 with the default memory level: window, hash
// chains, hash heads and the pending buffer, 64 KiB each, and the state.
constexpr size_t kStreamMemory = (4u << 16) + (16u << 10);

unsigned threadsHere()
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
}

size_t piecesPerTurn()
{
    return threadsHere() * kPiecesPerThread;
}

} // namespace

struct ZipPieceDeflater::Piece {
    const Bytef* data = nullptr;
    size_t size = 0;
    const Bytef* dictionary = nullptr;
    size_t dictionarySize = 0;
    bool last = false;
    uLong crc = 0;
    std::vector<Bytef> deflated;   // kept from turn to turn
    size_t deflatedSize = 0;
    bool ok = false;
};

// One turn's input (the 32 KiB before it first), its pieces and a zlib
// stream for each thread, all made on the writing thread.
struct ZipPieceDeflater::Batch {
    std::vector<Bytef> input;
    size_t history = 0;   // bytes before kWindow that came before the held ones
    size_t held = 0;      // bytes from kWindow on
    size_t capacity = 0;  // the most held at once
    std::vector<Piece> pieces;
    // zlib's state points back at its stream: each stays where it was made.
    std::vector<std::unique_ptr<z_stream>> streams;
    std::atomic<size_t> next{0};
    size_t count = 0;

    ~Batch()
    {
        for (const std::unique_ptr<z_stream>& stream : streams)
            deflateEnd(stream.get());
    }

    // One stream more, made as a fresh one is for each piece.
    bool addStream()
    {
        auto stream = std::make_unique<z_stream>();
        if (deflateInit2(stream.get(), 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return false;
        streams.push_back(std::move(stream));
        return true;
    }

    // On any thread: allocates nothing.
    void deflatePiece(Piece& piece, z_stream& stream) const
    {
        piece.ok = false;
        piece.crc = crc32(0L, piece.data, static_cast<uInt>(piece.size));
        // A reset stream sets level 9's own chain again.
        bool ok = deflateReset(&stream) == Z_OK && deflateTune(&stream, 32, 258, 258, kChain) == Z_OK &&
                  (!piece.dictionarySize ||
                   deflateSetDictionary(&stream, piece.dictionary, static_cast<uInt>(piece.dictionarySize)) == Z_OK);
        stream.next_in = const_cast<Bytef*>(piece.data);
        stream.avail_in = static_cast<uInt>(piece.size);
        stream.next_out = piece.deflated.data();
        stream.avail_out = static_cast<uInt>(piece.deflated.size());
        const int result = ok ? deflate(&stream, piece.last ? Z_FINISH : Z_SYNC_FLUSH) : Z_STREAM_ERROR;
        ok = ok && (piece.last ? result == Z_STREAM_END : result == Z_OK && stream.avail_in == 0);
        piece.deflatedSize = piece.deflated.size() - stream.avail_out;
        piece.ok = ok;
    }

    void work(size_t thread)
    {
        for (size_t i; (i = next.fetch_add(1)) < count;)
            deflatePiece(pieces[i], *streams[thread]);
    }
};

namespace {

struct Helper {
    void (*work)(void* batch, size_t thread) = nullptr;
    void* batch = nullptr;
    size_t thread = 0;
    pthread_t id{};
};

} // namespace

// pthread's own start, not std::thread's, which frees its state on the new
// thread and so gives it an arena.
extern "C" {
static void* runHelper(void* helper)
{
    auto* h = static_cast<Helper*>(helper);
    h->work(h->batch, h->thread);
    return nullptr;
}
}

ZipPieceDeflater::ZipPieceDeflater(Sink sink) : sink_(std::move(sink)), batch_(std::make_unique<Batch>())
{
    batch_->capacity = piecesPerTurn() * kPieceSize;
}

ZipPieceDeflater::~ZipPieceDeflater() = default;

uint64_t ZipPieceDeflater::workingMemory()
{
    const uint64_t pieces = piecesPerTurn();
    const uint64_t threads = threadsHere();
    // Each piece's room: its size, and zlib's worst case of stored blocks.
    const uint64_t deflatedRoom = kPieceSize + kPieceSize / 1024 + 64;
    return kWindow + pieces * (kPieceSize + deflatedRoom) + threads * kStreamMemory + (threads - 1) * kHelperStack;
}

bool ZipPieceDeflater::write(const void* data, size_t size)
{
    Batch& b = *batch_;
    auto from = static_cast<const Bytef*>(data);
    try {
        while (size > 0 && !failed_) {
            // Bytes follow the held ones: none of those is the last.
            if (b.held == b.capacity && !deflateHeld(false))
                break;
            const size_t n = std::min(size, b.capacity - b.held);
            if (b.input.size() < kWindow + b.held + n)
                b.input.resize(std::min(kWindow + b.capacity, std::max(kWindow + b.held + n, 2 * b.input.size())));
            std::memcpy(b.input.data() + kWindow + b.held, from, n);
            b.held += n;
            from += n;
            size -= n;
            size_ += n;
        }
    } catch (const std::bad_alloc&) {
        failed_ = true;
    }
    return !failed_;
}

bool ZipPieceDeflater::finish()
{
    try {
        return !failed_ && deflateHeld(true);
    } catch (const std::bad_alloc&) {
        failed_ = true;
        return false;
    }
}

bool ZipPieceDeflater::deflateHeld(bool last)
{
    Batch& b = *batch_;
    if (b.input.size() < kWindow)
        b.input.resize(kWindow);
    // An empty entry is one empty piece that ends the stream.
    const size_t count = std::max<size_t>(1, (b.held + kPieceSize - 1) / kPieceSize);
    if (b.pieces.size() < count)
        b.pieces.resize(count);
    const size_t helpers = std::min<size_t>(count, threadsHere()) - 1;
    while (b.streams.size() < helpers + 1)
        if (!b.addStream()) {
            failed_ = true;
            return false;
        }
    Bytef* start = b.input.data() + kWindow;
    for (size_t i = 0; i < count; ++i) {
        Piece& piece = b.pieces[i];
        piece.data = start + i * kPieceSize;
        piece.size = std::min(kPieceSize, b.held - i * kPieceSize);
        piece.dictionarySize = i == 0 ? b.history : kWindow;
        piece.dictionary = piece.data - piece.dictionarySize;
        piece.last = last && i + 1 == count;
        // Room for the worst case and the flush's empty stored block.
        const size_t room = deflateBound(b.streams[0].get(), static_cast<uLong>(piece.size)) + 16;
        if (piece.deflated.size() < room)
            piece.deflated.resize(room);
    }

    b.count = count;
    b.next = 0;
    Helper started[kMostThreads];
    size_t running = 0;
    pthread_attr_t attributes;
    const bool small = pthread_attr_init(&attributes) == 0;
    if (small)
        pthread_attr_setstacksize(&attributes, kHelperStack);
    for (size_t i = 0; i < helpers; ++i) {
        started[running] = Helper{[](void* batch, size_t thread) { static_cast<Batch*>(batch)->work(thread); }, &b,
                                  running + 1, {}};
        // Fewer helpers when one cannot start: this thread takes the pieces left.
        if (pthread_create(&started[running].id, small ? &attributes : nullptr, runHelper, &started[running]) != 0)
            break;
        ++running;
    }
    if (small)
        pthread_attr_destroy(&attributes);
    b.work(0);
    for (size_t i = 0; i < running; ++i)
        pthread_join(started[i].id, nullptr);

    for (size_t i = 0; i < count && !failed_; ++i) {
        const Piece& piece = b.pieces[i];
        failed_ = !piece.ok || !sink_(piece.deflated.data(), piece.deflatedSize);
        crc_ = static_cast<uint32_t>(crc32_combine(crc_, piece.crc, static_cast<z_off_t>(piece.size)));
    }
    if (failed_)
        return false;
    // The next turn's first piece is primed with the 32 KiB before it.
    if (b.held >= kWindow) {
        std::memcpy(b.input.data(), start + b.held - kWindow, kWindow);
        b.history = kWindow;
    }
    b.held = 0;
    return true;
}
