// The decoder's module: the one place the movie libraries are called,
// built as a shared module of its own that the program loads on the first
// movie it opens. It uses nothing of the program but the classes of
// MovieDecoder.h, whose members are all inline there.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/movie/MovieDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace talvenia::movie {

namespace {

constexpr int kIoBufferBytes = 32 * 1024;
// Queue limits: a few pictures (fewer when they are large) and about half a
// second of sound; the hard limits stop a stream whose other half is sparse
// from growing the queue without bound.
constexpr std::size_t kPictureBytesBudget = 32u << 20;
constexpr std::size_t kAudioSoft = kAudioRate;  // samples (left and right), 0.5 s
constexpr std::size_t kAudioHard = kAudioRate * 2 * 4;
// The probe reads no more than this much of a file to find its streams.
constexpr std::int64_t kProbeBytes = 1 << 20;
// Sound below this rate is a damaged header: converting a frame at 2 Hz to
// 44.1 kHz would make a quarter of a gigabyte of it.
constexpr int kMinSourceRate = 8000;

int ReadPacket(void* opaque, std::uint8_t* buffer, int size) {
    std::uint32_t done = 0;
    if (size <= 0 ||
        !static_cast<MovieSource*>(opaque)->Read(buffer, static_cast<std::uint32_t>(size), &done))
        return AVERROR(EIO);
    return done == 0 ? AVERROR_EOF : static_cast<int>(done);
}

std::int64_t SeekPacket(void* opaque, std::int64_t offset, int whence) {
    auto* source = static_cast<MovieSource*>(opaque);
    if ((whence & AVSEEK_SIZE) != 0) {
        std::uint64_t size = 0;
        return source->Size(&size) ? static_cast<std::int64_t>(size) : AVERROR(EIO);
    }
    std::uint32_t origin = 0;
    switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET:
            origin = 0;
            break;
        case SEEK_CUR:
            origin = 1;
            break;
        case SEEK_END:
            origin = 2;
            break;
        default:
            return AVERROR(EINVAL);
    }
    std::uint64_t position = 0;
    if (!source->Seek(offset, origin, &position))
        return AVERROR(EIO);
    return static_cast<std::int64_t>(position);
}

// A movie is read as one file: formats that name other files or addresses
// (playlists, references) are refused them, so data cannot make the
// program read elsewhere.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

bool OverSide(int v, std::uint32_t side) {
    return v > 0 && static_cast<std::uint32_t>(v) > side;
}

// A movie whose picture the size check after the stream-info decoding is
// sure to refuse, told from the header alone. Only where the header's size
// is the one that check sees: an FFV1 stream carries no size of its own, so
// its decoder keeps the container's (or 0, refused too, where the library
// finds it too large) and the stream-info decoding hands it back unchanged; the one video stream is
// the one chosen, when the container names every stream and codec in its header (no stream is added
// or its codec probed from packets later). Elsewhere a header's size means nothing: an MPEG-4
// stream whose header claims 65535 x 65535 plays at the size its pictures give. Refused here, a
// damaged header of a few hundred bytes claiming a picture 65535 wide no longer makes and clears
// that width's tables during the stream-info decoding (tens of milliseconds) to be refused with the
// same result afterwards.
bool HeaderSizeRefused(const AVFormatContext* f, std::uint32_t maxSize) {
    if (std::strcmp(f->iformat->name, "matroska,webm") != 0 ||
        (f->ctx_flags & AVFMTCTX_NOHEADER) != 0)
        return false;
    const AVCodecParameters* video = nullptr;
    for (unsigned i = 0; i < f->nb_streams; ++i) {
        const AVCodecParameters* p = f->streams[i]->codecpar;
        if (p->codec_id == AV_CODEC_ID_NONE)
            return false;
        if (p->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        if (video != nullptr)
            return false;  // the best of them is chosen by their packets
        video = p;
    }
    return video != nullptr && video->codec_id == AV_CODEC_ID_FFV1 &&
           (OverSide(video->width, maxSize) || OverSide(video->height, maxSize));
}

// A picture wider or taller than the side the codec's opaque points to is
// refused before its buffer is made: a stream may grow midway, past the
// size its open was checked against.
int GetBoundedBuffer(AVCodecContext* c, AVFrame* frame, int flags) {
    const std::uint32_t side = *static_cast<const std::uint32_t*>(c->opaque);
    if (OverSide(c->width, side) || OverSide(c->height, side))
        return AVERROR_INVALIDDATA;
    return avcodec_default_get_buffer2(c, frame, flags);
}

// maxSide, when given, bounds the pictures the codec makes and outlives it.
AVCodecContext* OpenCodec(AVStream* stream, const std::uint32_t* maxSide = nullptr) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr)
        return nullptr;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (c == nullptr)
        return nullptr;
    // One decoding thread is ours; the codec's own threads would only add
    // latency to a short queue.
    c->thread_count = 1;
    if (maxSide != nullptr) {
        c->opaque = const_cast<std::uint32_t*>(maxSide);
        c->get_buffer2 = &GetBoundedBuffer;
    }
    if (avcodec_parameters_to_context(c, stream->codecpar) < 0 ||
        avcodec_open2(c, codec, nullptr) < 0) {
        avcodec_free_context(&c);
        return nullptr;
    }
    return c;
}

std::int64_t ToUs(std::int64_t ts, AVRational base) {
    return av_rescale_q(ts, base, AVRational{1, 1000000});
}

// Buffers above this many samples are let go with their movie; smaller ones
// serve the next.
constexpr std::size_t kKeptSamples = kAudioHard * 2;

// Interleaved sound taken from the front. One buffer serves movie after
// movie; the part read is dropped when it is as long as the rest, so once
// the buffer has grown, queueing sound neither allocates nor frees.
class SampleQueue {
public:
    std::size_t size() const { return data_.size() - head_; }
    void clear() {
        data_.clear();
        head_ = 0;
        if (data_.capacity() > kKeptSamples)
            data_.shrink_to_fit();
    }
    void Append(std::size_t zeros, const std::int16_t* samples, std::size_t count) {
        if (head_ != 0 && head_ >= size()) {
            data_.erase(data_.begin(), data_.begin() + static_cast<std::ptrdiff_t>(head_));
            head_ = 0;
        }
        data_.insert(data_.end(), zeros, 0);
        data_.insert(data_.end(), samples, samples + count);
    }
    std::size_t Take(std::int16_t* out, std::size_t count) {
        count = std::min(count, size());
        std::copy_n(data_.data() + head_, count, out);
        head_ += count;
        if (head_ == data_.size()) {
            data_.clear();
            head_ = 0;
        }
        return count;
    }

private:
    std::vector<std::int16_t> data_;
    std::size_t head_ = 0;
};

}  // namespace

class FfmpegDecoder final : public Decoder {
public:
    FfmpegDecoder();
    ~FfmpegDecoder() override;

    void Close() override;
    const MovieInfo& Info() const override { return info_; }
    void Start() override;
    os::Result Seek(std::int64_t timeUs) override;
    bool TakePicture(std::int64_t timeUs, DecodedPicture* out) override;
    using Decoder::TakePicture;
    bool Convert(const DecodedPicture& picture, std::uint8_t* dst, std::int32_t pitch) override;
    std::uint32_t ReadAudio(std::int16_t* out, std::uint32_t frames) override;
    bool WaitReady(std::uint32_t ms) override;
    bool WaitPicture(std::int64_t timeUs, std::uint32_t ms) override;
    bool WaitAudio(std::uint32_t frames, std::uint32_t ms) override;
    bool VideoEnded() override;
    bool AudioEnded() override;

    // A new decoder holding the movie of source.
    static os::Result Open(std::unique_ptr<MovieSource> source, bool withAudio,
                           std::uint32_t maxSize, std::unique_ptr<Decoder>* out);

protected:
    os::Result OpenSource(std::unique_ptr<MovieSource> source, bool withAudio,
                          std::uint32_t maxSize) override;

private:
    struct Movie;
    void Run();
    // Holds the thread outside Step: afterwards the movie is this thread's
    // to change until Start.
    void Pause();
    // Decoding thread: one packet's work; false at the end of the file.
    bool Step();
    void ReceiveVideo();
    void ReceiveAudio();
    bool QueuesFull() const;  // under mutex_

    // The movie held; null while closed. Changed only while the thread is
    // paused.
    std::unique_ptr<Movie> movie_;
    MovieInfo info_;
    // Kept from movie to movie: the decoding thread's packet and frame, the
    // taker's scaler.
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwsContext* sws_ = nullptr;
    // The decoding thread's resampler and what it was made for, kept from
    // movie to movie (making one was a twentieth of a short movie's play
    // under the fuzzer) but closed with each: it is set up again from the
    // same settings by the next movie's first sound, as a new one would be,
    // with nothing of the last movie's sound in it.
    SwrContext* swr_ = nullptr;
    int swrRate_ = 0, swrFormat_ = -1;
    AVChannelLayout swrLayout_{};

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable decoded_;
    std::deque<DecodedPicture> pictures_;
    SampleQueue audio_;  // interleaved stereo
    bool videoEof_ = true;
    bool audioEof_ = true;
    std::size_t pictureLimit_ = 2, pictureHard_ = 6;
    bool running_ = false;  // decoding is wanted
    bool busy_ = false;     // the thread is in Step
    bool quit_ = false;
    // Made by the first Start; waits for the next movie between movies.
    std::thread thread_;
    // Decoding thread only (or while it is paused).
    std::vector<std::int16_t> converted_;  // one frame's sound, kept
    std::int64_t seekUs_ = 0;
    bool audioStarted_ = false;
};

struct DecodedPicture::Frame {
    AVFrame* frame = nullptr;
    ~Frame() { av_frame_free(&frame); }
};

struct FfmpegDecoder::Movie {
    std::unique_ptr<MovieSource> file;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoIndex = -1, audioIndex = -1;
    std::int64_t videoStartUs = 0, audioStartUs = 0;
    std::uint32_t maxSide = 0;  // the video codec's bound (GetBoundedBuffer)

    ~Movie() {
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
        if (io != nullptr) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
};

os::Result FfmpegDecoder::Open(std::unique_ptr<MovieSource> source, bool withAudio,
                               std::uint32_t maxSize, std::unique_ptr<Decoder>* out) {
    auto decoder = std::make_unique<FfmpegDecoder>();
    if (decoder->packet_ == nullptr || decoder->frame_ == nullptr)
        return os::E_OUTOFMEMORY;
    const os::Result r = decoder->OpenSource(std::move(source), withAudio, maxSize);
    if (r == os::S_OK)
        *out = std::move(decoder);
    return r;
}

os::Result FfmpegDecoder::OpenSource(std::unique_ptr<MovieSource> source, bool withAudio,
                                     std::uint32_t maxSize) {
    Close();
    if (packet_ == nullptr || frame_ == nullptr)
        return os::E_OUTOFMEMORY;
    av_log_set_level(AV_LOG_QUIET);
    auto c = std::make_unique<Movie>();
    c->file = std::move(source);
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
    if (buffer == nullptr)
        return os::E_OUTOFMEMORY;
    c->io = avio_alloc_context(buffer, kIoBufferBytes, 0, c->file.get(), &ReadPacket, nullptr,
                               &SeekPacket);
    if (c->io == nullptr) {
        av_free(buffer);
        return os::E_OUTOFMEMORY;
    }
    c->format = avformat_alloc_context();
    if (c->format == nullptr)
        return os::E_OUTOFMEMORY;
    c->format->pb = c->io;
    c->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    c->format->io_open = &RefuseNestedOpen;
    c->format->probesize = kProbeBytes;
    c->format->max_analyze_duration = 5 * AV_TIME_BASE;
    if (avformat_open_input(&c->format, nullptr, nullptr, nullptr) < 0)
        return os::HR_INVALID_DATA;  // the context is freed by the call
    if (HeaderSizeRefused(c->format, maxSize))
        return os::HR_INVALID_DATA;  // as the size check below would
    if (avformat_find_stream_info(c->format, nullptr) < 0)
        return os::HR_INVALID_DATA;
    c->videoIndex = av_find_best_stream(c->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (c->videoIndex < 0)
        return os::HR_INVALID_DATA;
    AVStream* vs = c->format->streams[c->videoIndex];
    c->maxSide = maxSize;
    c->video = OpenCodec(vs, &c->maxSide);
    if (c->video == nullptr)
        return os::HR_INVALID_DATA;
    const int w = c->video->width, h = c->video->height;
    if (w <= 0 || h <= 0 || static_cast<std::uint32_t>(w) > maxSize ||
        static_cast<std::uint32_t>(h) > maxSize)
        return os::HR_INVALID_DATA;
    if (withAudio) {
        c->audioIndex =
            av_find_best_stream(c->format, AVMEDIA_TYPE_AUDIO, -1, c->videoIndex, nullptr, 0);
        if (c->audioIndex >= 0) {
            c->audio = OpenCodec(c->format->streams[c->audioIndex]);
            if (c->audio == nullptr)
                c->audioIndex = -1;  // played without sound
        }
    }
    for (unsigned i = 0; i < c->format->nb_streams; ++i) {
        if (static_cast<int>(i) != c->videoIndex && static_cast<int>(i) != c->audioIndex)
            c->format->streams[i]->discard = AVDISCARD_ALL;
    }

    MovieInfo info;
    info.width = static_cast<std::uint32_t>(w);
    info.height = static_cast<std::uint32_t>(h);
    info.hasAudio = c->audio != nullptr;
    if (c->format->duration > 0)
        info.durationUs = c->format->duration;
    const AVRational rate = vs->avg_frame_rate.num > 0 ? vs->avg_frame_rate : vs->r_frame_rate;
    if (rate.num > 0 && rate.den > 0)
        info.frameUs =
            std::clamp<std::int64_t>(av_rescale(1000000, rate.den, rate.num), 1000, 1000000);
    if (vs->start_time != AV_NOPTS_VALUE)
        c->videoStartUs = ToUs(vs->start_time, vs->time_base);
    if (c->audio != nullptr) {
        AVStream* as = c->format->streams[c->audioIndex];
        if (as->start_time != AV_NOPTS_VALUE)
            c->audioStartUs = ToUs(as->start_time, as->time_base);
    }
    const std::size_t pictureBytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    // The thread is paused (Close): the movie and its limits are this
    // thread's to set.
    movie_ = std::move(c);
    info_ = info;
    seekUs_ = 0;
    audioStarted_ = false;
    const std::lock_guard<std::mutex> lock(mutex_);
    pictureLimit_ = std::clamp<std::size_t>(kPictureBytesBudget / pictureBytes, 2, 8);
    pictureHard_ = pictureLimit_ * 3;
    videoEof_ = false;
    audioEof_ = !info.hasAudio;
    return os::S_OK;
}

FfmpegDecoder::FfmpegDecoder() : packet_(av_packet_alloc()), frame_(av_frame_alloc()) {}

FfmpegDecoder::~FfmpegDecoder() {
    if (thread_.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    movie_.reset();
    pictures_.clear();
    sws_freeContext(sws_);
    swr_free(&swr_);
    av_channel_layout_uninit(&swrLayout_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
}

void FfmpegDecoder::Close() {
    Pause();
    movie_.reset();
    if (swr_ != nullptr)
        swr_close(swr_);  // made again, with the same settings, by the next sound
    info_ = MovieInfo{};
    if (converted_.capacity() > kKeptSamples)
        converted_ = {};
    const std::lock_guard<std::mutex> lock(mutex_);
    pictures_.clear();
    audio_.clear();
    videoEof_ = true;
    audioEof_ = true;
}

void FfmpegDecoder::Start() {
    if (!movie_)
        return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        running_ = true;
    }
    if (!thread_.joinable())
        thread_ = std::thread([this] { Run(); });
    else
        wake_.notify_all();
}

void FfmpegDecoder::Pause() {
    std::unique_lock<std::mutex> lock(mutex_);
    running_ = false;
    decoded_.wait(lock, [this] { return !busy_; });
}

os::Result FfmpegDecoder::Seek(std::int64_t timeUs) {
    if (!movie_)
        return os::E_FAIL;
    Pause();
    timeUs = std::max<std::int64_t>(timeUs, 0);
    Movie& c = *movie_;
    const int ret = av_seek_frame(c.format, -1, timeUs + c.videoStartUs, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(c.video);
    if (c.audio != nullptr)
        avcodec_flush_buffers(c.audio);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        pictures_.clear();
        audio_.clear();
        videoEof_ = false;
        audioEof_ = c.audio == nullptr;
    }
    seekUs_ = timeUs;
    audioStarted_ = false;
    Start();
    return ret < 0 ? os::E_FAIL : os::S_OK;
}

bool FfmpegDecoder::QueuesFull() const {
    if (pictures_.size() >= pictureHard_ || audio_.size() >= kAudioHard)
        return true;
    const bool videoWants = !videoEof_ && pictures_.size() < pictureLimit_;
    const bool audioWants = !audioEof_ && audio_.size() < kAudioSoft;
    return !videoWants && !audioWants;
}

void FfmpegDecoder::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] {
            return quit_ || (running_ && !QueuesFull() && !(videoEof_ && audioEof_));
        });
        if (quit_)
            return;
        busy_ = true;
        lock.unlock();
        const bool more = Step();
        lock.lock();
        busy_ = false;
        if (!more) {
            videoEof_ = true;
            audioEof_ = true;
        }
        // Also what Pause waits for.
        decoded_.notify_all();
    }
}

bool FfmpegDecoder::Step() {
    Movie& c = *movie_;
    const int ret = av_read_frame(c.format, packet_);
    if (ret < 0) {
        // The end (or an unreadable rest): drain both decoders.
        (void)avcodec_send_packet(c.video, nullptr);
        ReceiveVideo();
        if (c.audio != nullptr) {
            // The drain signal; the frames received next tell the end.
            (void)avcodec_send_packet(c.audio, nullptr);
            ReceiveAudio();
        }
        return false;
    }
    if (packet_->stream_index == c.videoIndex) {
        // A refused packet is a damaged one: skipped, the stream goes on.
        if (avcodec_send_packet(c.video, packet_) >= 0)
            ReceiveVideo();
    } else if (packet_->stream_index == c.audioIndex) {
        if (avcodec_send_packet(c.audio, packet_) >= 0)
            ReceiveAudio();
    }
    av_packet_unref(packet_);
    return true;
}

void FfmpegDecoder::ReceiveVideo() {
    Movie& c = *movie_;
    while (avcodec_receive_frame(c.video, frame_) >= 0) {
        const AVFrame* f = frame_;
        const std::int64_t ts = f->best_effort_timestamp;
        const AVRational base = c.format->streams[c.videoIndex]->time_base;
        const std::int64_t timeUs =
            ts == AV_NOPTS_VALUE ? seekUs_ : ToUs(ts, base) - c.videoStartUs;
        if (timeUs + info_.frameUs <= seekUs_ || f->width <= 0 || f->height <= 0) {
            av_frame_unref(frame_);
            continue;
        }
        auto frame = std::make_shared<DecodedPicture::Frame>();
        frame->frame = av_frame_alloc();
        if (frame->frame == nullptr) {
            av_frame_unref(frame_);
            continue;
        }
        av_frame_move_ref(frame->frame, frame_);
        DecodedPicture p;
        p.timeUs_ = std::max(timeUs, seekUs_);
        p.frame_ = std::move(frame);
        const std::lock_guard<std::mutex> lock(mutex_);
        pictures_.push_back(std::move(p));
    }
}

void FfmpegDecoder::ReceiveAudio() {
    Movie& c = *movie_;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    while (avcodec_receive_frame(c.audio, frame_) >= 0) {
        AVFrame* f = frame_;
        if (f->sample_rate < kMinSourceRate || f->nb_samples <= 0 ||
            f->ch_layout.nb_channels <= 0) {
            av_frame_unref(f);
            continue;
        }
        if (swr_ == nullptr || swrRate_ != f->sample_rate || swrFormat_ != f->format ||
            av_channel_layout_compare(&swrLayout_, &f->ch_layout) != 0) {
            swr_free(&swr_);
            if (swr_alloc_set_opts2(&swr_, &stereo, AV_SAMPLE_FMT_S16, kAudioRate, &f->ch_layout,
                                    static_cast<AVSampleFormat>(f->format), f->sample_rate, 0,
                                    nullptr) < 0 ||
                swr_init(swr_) < 0) {
                swr_free(&swr_);
                av_frame_unref(f);
                continue;
            }
            swrRate_ = f->sample_rate;
            swrFormat_ = f->format;
            av_channel_layout_uninit(&swrLayout_);
            // Fails only out of memory; the resampler set-up checks the layout.
            (void)av_channel_layout_copy(&swrLayout_, &f->ch_layout);
        } else if (swr_is_initialized(swr_) == 0 && swr_init(swr_) < 0) {
            swr_free(&swr_);
            av_frame_unref(f);
            continue;
        }
        const int room = swr_get_out_samples(swr_, f->nb_samples);
        if (room <= 0) {
            av_frame_unref(f);
            continue;
        }
        if (converted_.size() < static_cast<std::size_t>(room) * 2)
            converted_.resize(static_cast<std::size_t>(room) * 2);
        std::uint8_t* outPlanes[1] = {reinterpret_cast<std::uint8_t*>(converted_.data())};
        const int made =
            swr_convert(swr_, outPlanes, room, const_cast<const std::uint8_t**>(f->extended_data),
                        f->nb_samples);
        const std::int64_t ts = f->best_effort_timestamp;
        const AVRational base = c.format->streams[c.audioIndex]->time_base;
        const std::int64_t timeUs = ts == AV_NOPTS_VALUE ? -1 : ToUs(ts, base) - c.audioStartUs;
        av_frame_unref(f);
        if (made <= 0)
            continue;
        std::size_t skip = 0, pad = 0;
        if (!audioStarted_ && timeUs >= 0) {
            // The sound starts exactly at the position decoding started from.
            const std::int64_t offset = av_rescale(timeUs - seekUs_, kAudioRate, 1000000);
            if (offset < 0)
                skip = static_cast<std::size_t>(std::min<std::int64_t>(-offset, made));
            else
                pad = static_cast<std::size_t>(std::min<std::int64_t>(offset, kAudioRate));
        }
        if (skip >= static_cast<std::size_t>(made))
            continue;
        audioStarted_ = true;
        std::lock_guard<std::mutex> lock(mutex_);
        audio_.Append(pad * 2, converted_.data() + skip * 2,
                      (static_cast<std::size_t>(made) - skip) * 2);
    }
}

bool FfmpegDecoder::WaitReady(std::uint32_t ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    return decoded_.wait_for(lock, std::chrono::milliseconds(ms), [this] {
        return QueuesFull() ||
               ((videoEof_ || !pictures_.empty()) && (audioEof_ || audio_.size() >= kAudioSoft));
    });
}

bool FfmpegDecoder::WaitPicture(std::int64_t timeUs, std::uint32_t ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    return decoded_.wait_for(lock, std::chrono::milliseconds(ms), [this, timeUs] {
        return videoEof_ ||
               (!pictures_.empty() && pictures_.back().timeUs_ > timeUs - info_.frameUs) ||
               QueuesFull();
    });
}

bool FfmpegDecoder::WaitAudio(std::uint32_t frames, std::uint32_t ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    return decoded_.wait_for(lock, std::chrono::milliseconds(ms), [this, frames] {
        return audioEof_ || audio_.size() >= std::size_t{frames} * 2 || QueuesFull();
    });
}

bool FfmpegDecoder::TakePicture(std::int64_t timeUs, DecodedPicture* out) {
    bool taken = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        while (!pictures_.empty() && pictures_.front().timeUs_ <= timeUs) {
            *out = std::move(pictures_.front());
            pictures_.pop_front();
            taken = true;
        }
    }
    if (taken)
        wake_.notify_all();
    return taken;
}

bool FfmpegDecoder::Convert(const DecodedPicture& picture, std::uint8_t* dst, std::int32_t pitch) {
    if (picture.Empty() || dst == nullptr || !movie_)
        return false;
    const AVFrame* f = picture.frame_->frame;
    // A stream may change size midway: every picture is scaled to the size
    // the movie was opened with.
    sws_ = sws_getCachedContext(sws_, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                static_cast<int>(info_.width), static_cast<int>(info_.height),
                                AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (sws_ == nullptr)
        return false;
    std::uint8_t* planes[4] = {dst, nullptr, nullptr, nullptr};
    int strides[4] = {pitch, 0, 0, 0};
    return sws_scale(sws_, f->data, f->linesize, 0, f->height, planes, strides) > 0;
}

std::uint32_t FfmpegDecoder::ReadAudio(std::int16_t* out, std::uint32_t frames) {
    std::uint32_t n = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        n = static_cast<std::uint32_t>(std::min<std::size_t>(frames, audio_.size() / 2));
        (void)audio_.Take(out, std::size_t{n} * 2);
    }
    if (n != 0)
        wake_.notify_all();
    return n;
}

bool FfmpegDecoder::VideoEnded() {
    std::lock_guard<std::mutex> lock(mutex_);
    return videoEof_ && pictures_.empty();
}

bool FfmpegDecoder::AudioEnded() {
    std::lock_guard<std::mutex> lock(mutex_);
    return audioEof_ && audio_.size() < 2;
}

}  // namespace talvenia::movie

extern "C" __attribute__((visibility("default"))) talvenia::os::Result TalveniaMovieOpen(
    std::uint32_t version, std::unique_ptr<talvenia::movie::MovieSource> source, bool withAudio,
    std::uint32_t maxSize, std::unique_ptr<talvenia::movie::Decoder>* out) {
    using namespace talvenia;
    if (version != movie::kModuleVersion)
        return os::E_FAIL;
    return movie::FfmpegDecoder::Open(std::move(source), withAudio, maxSize, out);
}
