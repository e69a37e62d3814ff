#!/usr/bin/env bash
# Regenerates the small sound and video files of tests/movie/data with FFmpeg
# from its test sources. The outputs are committed; run again only to change them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/tests/movie/data"
mkdir -p "$out"
ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
sine() { echo "sine=frequency=$1:sample_rate=$2:duration=$3"; }

# MP3: constant and variable bit rate, MPEG-1, -2 and -2.5, mono, ID3v1, cover art.
ff -f lavfi -i "$(sine 440 44100 0.5)" -ac 2 -c:a libmp3lame -b:a 128k -id3v2_version 0 "$out/cbr-44k-stereo.mp3"
ff -f lavfi -i "$(sine 440 44100 0.5)" -ac 1 -c:a libmp3lame -q:a 5 -id3v2_version 0 "$out/vbr-44k-mono.mp3"
ff -f lavfi -i "$(sine 330 22050 0.5)" -ac 2 -c:a libmp3lame -b:a 48k -id3v2_version 0 "$out/mpeg2-22k-stereo.mp3"
ff -f lavfi -i "$(sine 220 11025 0.5)" -ac 1 -c:a libmp3lame -b:a 16k -id3v2_version 0 "$out/mpeg25-11k-mono.mp3"
# MP3 at rates SWF cannot label: they are encoded again at 44.1 and 22.05 kHz.
ff -f lavfi -i "$(sine 1000 48000 0.5)" -ac 2 -c:a libmp3lame -b:a 128k "$out/mp3-48k-stereo.mp3"
ff -f lavfi -i "$(sine 1000 32000 0.5)" -ac 1 -c:a libmp3lame -b:a 64k "$out/mp3-32k-mono.mp3"
ff -f lavfi -i "$(sine 1000 16000 0.5)" -ac 1 -c:a libmp3lame -b:a 32k "$out/mp3-16k-mono.mp3"
ff -f lavfi -i "$(sine 440 44100 0.3)" -ac 2 -c:a libmp3lame -b:a 96k -write_id3v1 1 \
  -metadata title="Fixture" "$out/id3v1.mp3"
# A noisy picture compresses badly: a cover of several kilobytes in the ID3v2 tag.
ff -f lavfi -i "testsrc2=s=96x96" -frames:v 1 "$out/cover.png"
ff -f lavfi -i "$(sine 440 44100 0.3)" -i "$out/cover.png" -map 0 -map 1 -ac 2 -c:a libmp3lame -b:a 96k \
  -c:v copy -id3v2_version 3 -metadata:s:v title="Album cover" -metadata:s:v comment="Cover (front)" "$out/cover-art.mp3"
rm "$out/cover.png"

# WAV: the sample formats a user may bring.
ff -f lavfi -i "$(sine 440 44100 0.1)" -ac 2 -c:a pcm_s16le "$out/pcm16-44k-stereo.wav"
ff -f lavfi -i "$(sine 440 11025 0.2)" -ac 1 -c:a pcm_u8 "$out/pcm8-11k-mono.wav"
ff -f lavfi -i "$(sine 440 44100 0.1)" -ac 1 -c:a pcm_s24le "$out/pcm24-44k-mono.wav"
ff -f lavfi -i "$(sine 440 48000 0.1)" -ac 1 -c:a pcm_s16le "$out/pcm16-48k-mono.wav"
ff -f lavfi -i "$(sine 440 44100 0.05)" -ac 2 -c:a pcm_s32le "$out/pcm32-44k-stereo.wav"
ff -f lavfi -i "$(sine 440 22050 0.1)" -ac 2 -c:a pcm_f32le "$out/float32-22k-stereo.wav"
ff -f lavfi -i "$(sine 440 22050 0.2)" -ac 2 -c:a adpcm_ms "$out/msadpcm-22k-stereo.wav"
ff -f lavfi -i "$(sine 440 11025 0.2)" -ac 1 -c:a adpcm_ms "$out/msadpcm-11k-mono.wav"
ff -f lavfi -i "$(sine 440 8000 0.05)" -ac 6 -c:a pcm_s16le "$out/pcm16-6ch.wav"
ff -f lavfi -i "$(sine 440 22050 0.2)" -ac 1 -c:a libmp3lame -b:a 32k -f wav "$out/mp3-in-wav.wav"
# WAVs a sound cannot be made of: mu-law samples and the 64-bit RF64 container.
ff -f lavfi -i "$(sine 440 8000 0.02)" -ac 1 -c:a pcm_mulaw "$out/mulaw-8k-mono.wav"
ff -f lavfi -i "$(sine 440 8000 0.02)" -ac 1 -c:a pcm_s16le -rf64 always "$out/rf64-8k-mono.wav"

# FLV: Sorenson H.263 and screen video with MP3 sound.
ff -f lavfi -i "testsrc=size=64x48:rate=10:duration=0.5" -f lavfi -i "$(sine 440 22050 0.5)" \
  -c:v flv1 -c:a libmp3lame -b:a 32k -ar 22050 "$out/flv1-mp3.flv"
ff -f lavfi -i "testsrc=size=32x32:rate=10:duration=0.3" -f lavfi -i "$(sine 440 11025 0.3)" \
  -c:v flashsv -c:a libmp3lame -b:a 16k -ar 11025 "$out/flashsv-mp3.flv"
# FLV's ADPCM is SWF's: its packets become the stream blocks as they are.
ff -f lavfi -i "testsrc=size=32x32:rate=10:duration=0.5" -f lavfi -i "$(sine 440 22050 0.5)" \
  -c:v flv1 -c:a adpcm_swf -ar 22050 "$out/flv1-adpcm.flv"
ls -l "$out"
