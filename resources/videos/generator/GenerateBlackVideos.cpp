// Writes the black filler videos the project record hands out for empty cells
// (H.264 in MP4, one per project shape), and the black movie the record preview
// plays for a project without a video of its own ("silenceClip", H.264 in
// QuickTime, no sound): 30 frames per second, 10 seconds each.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int framesPerSecond = 30;
constexpr int seconds = 10;

struct Filler {
  const char* name;
  int width;
  int height;
  const char* format;     // FFmpeg's muxer name
  const char* extension;  // as the app asks for it
};

// Lets calls be chained with &&: the first negative status prints FFmpeg's text and stops the
// steps after it. Zero and positive results count as success.
bool check(int status, const char* step) {
  if (status >= 0) return true;
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(status, text, sizeof text);
  std::fprintf(stderr, "%s failed: %s\n", step, text);
  return false;
}

// Moves the packets the encoder has ready into the file. EAGAIN (it wants another frame) and EOF
// (it is flushed) are the normal ends. A failed write breaks out while status still holds the
// successful receive, so the result is false.
bool drain(AVCodecContext* encoder, AVFormatContext* container, AVStream* stream) {
  AVPacket* packet = av_packet_alloc();
  int status = 0;
  while ((status = avcodec_receive_packet(encoder, packet)) >= 0) {
    // Packets are timed in 1/30 s, but the muxer may choose another stream time base when the
    // header is written: with 1/15360, pts 1 becomes 512.
    av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    if (!check(av_interleaved_write_frame(container, packet), "writing a packet")) break;
  }
  av_packet_free(&packet);
  return status == AVERROR(EAGAIN) || status == AVERROR_EOF;
}

bool write(const std::string& path, const Filler& filler) {
  AVFormatContext* container = nullptr;
  if (!check(avformat_alloc_output_context2(&container, nullptr, filler.format, path.c_str()),
             "creating the container"))
    return false;
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  AVStream* stream = avformat_new_stream(container, nullptr);
  AVCodecContext* encoder = avcodec_alloc_context3(codec);
  encoder->width = filler.width;
  encoder->height = filler.height;
  encoder->pix_fmt = AV_PIX_FMT_YUV420P;
  encoder->time_base = {1, framesPerSecond};
  encoder->framerate = {framesPerSecond, 1};
  encoder->gop_size = framesPerSecond;
  // Where the muxer wants the H.264 parameter sets in the file header, the encoder must know
  // before it is opened, as they are copied to the stream right after.
  if (container->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  bool ok = check(avcodec_open2(encoder, codec, nullptr), "opening the encoder") &&
            check(avcodec_parameters_from_context(stream->codecpar, encoder), "describing the stream");
  stream->time_base = encoder->time_base;
  ok = ok && check(avio_open(&container->pb, path.c_str(), AVIO_FLAG_WRITE), "opening the file") &&
       check(avformat_write_header(container, nullptr), "writing the header");

  AVFrame* frame = av_frame_alloc();
  frame->format = encoder->pix_fmt;
  frame->width = filler.width;
  frame->height = filler.height;
  ok = ok && check(av_frame_get_buffer(frame, 0), "allocating a frame");
  for (int i = 0; ok && i < framesPerSecond * seconds; ++i) {
    // The encoder may still hold a reference to the last frame's buffer; this gives the frame a
    // buffer of its own before it is filled again.
    ok = check(av_frame_make_writable(frame), "preparing a frame");
    if (!ok) break;
    // Black in limited-range YUV: luma 16, chroma 128.
    for (int y = 0; y < filler.height; ++y) std::memset(frame->data[0] + y * frame->linesize[0], 16, filler.width);
    // 4:2:0 chroma has half the width and height, 640 by 360 for 1280 by 720, so sizes have to be
    // even. Rows are filled singly because linesize can exceed the width.
    for (int plane = 1; plane < 3; ++plane) {
      for (int y = 0; y < filler.height / 2; ++y) {
        std::memset(frame->data[plane] + y * frame->linesize[plane], 128, filler.width / 2);
      }
    }
    frame->pts = i;
    ok = check(avcodec_send_frame(encoder, frame), "encoding a frame") && drain(encoder, container, stream);
  }
  // A null frame starts the flush: drain then collects the packets the encoder held back, and the
  // trailer may only follow the last of them.
  ok = ok && check(avcodec_send_frame(encoder, nullptr), "finishing the encoding") &&
       drain(encoder, container, stream) && check(av_write_trailer(container), "writing the trailer");
  av_frame_free(&frame);
  avcodec_free_context(&encoder);
  // Freeing the context does not close the file; pb is null if it was never opened.
  if (container->pb) avio_closep(&container->pb);
  avformat_free_context(container);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const Filler fillers[] = {{"black1280", 1280, 720, "mp4", "MP4"},
                            {"black960", 960, 960, "mp4", "MP4"},
                            {"black768", 768, 960, "mp4", "MP4"},
                            {"silenceClip", 960, 960, "mov", "mov"}};
  for (const Filler& filler : fillers) {
    if (!write(std::string(argv[1]) + "/" + filler.name + "." + filler.extension, filler)) return 1;
  }
  return 0;
}
