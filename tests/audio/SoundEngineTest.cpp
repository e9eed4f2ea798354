/*
 * Tests the audio layer in three parts: the file readers that turn WAV, RIFX, Ogg and FLAC files
 * into PCM with an OpenAL format, byte size and rate; the CDSoundEngine's buffer and source
 * tables, source groups, gains and one-line refusal logging; and, through a loopback device, what
 * is actually rendered. Each engine fixture runs AudioTest::SetUp first, then makes an engine and
 * asserts it is functioning, and releases it in TearDown before AudioTest::TearDown. Input files
 * are written into the fixture's folder just before they are read. Logs are captured around a
 * single call, so each refusal is checked on its own.
 */
#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "audio/CDAudioData.h"
#include "audio/CDAudioInterruptTargetGroup.h"
#include "audio/CDOpenALDevice.h"
#include "audio/CDSoundEngine.h"
#include "audio/CDSoundSource.h"
#include "audio/CDUtilities.h"
#include "engine/base/CCLog.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/LoopbackAudio.h"

using namespace TesseraAudio;
using namespace tessera;
using namespace tessera::test;

namespace {

// ---- Readers
// -----------------------------------------------------------------------------------------------

struct ReaderCase {
    // Used both as the file name and, through PrintTo and the instantiation lambda, as the test's
    // name.
    const char* name;
    int bits;
    int channels;
    // Passed to writeWav so the file is written in the big-endian RIFX form instead of RIFF.
    bool rifx;
    ALenum audioFileFormat;  // 0: the Audio File reader refuses it
    ALenum extFormat;        // 0: the converting reader refuses it
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class AudioReaderTest : public AudioTest, public ::testing::WithParamInterface<ReaderCase> {};

// Writes a 1000-frame tone at 22050 Hz and reads it with both readers. The Audio File reader keeps
// the file's sample width, so stereo8 gives 1000*2*8/8 = 2000 bytes. The converting reader always
// returns 16-bit samples, so mono24 gives 1000*1*2 = 2000 bytes.
TEST_P(AudioReaderTest, AcceptsWhatEachReaderReads) {
    const ReaderCase& c = GetParam();
    const int frames = 1000;
    const std::string path = folder.at(std::string(c.name) + ".wav");
    ASSERT_TRUE(writeWav(path, toneSamples(frames, c.channels, c.bits), c.channels, c.bits, 22050, c.rifx));

    ALsizei size = 0, rate = 0;
    ALenum format = 0;
    void* data = CDLoadAudioFileData(path, &size, &format, &rate);
    if (c.audioFileFormat) {
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(format, c.audioFileFormat);
        EXPECT_EQ(size, frames * c.channels * c.bits / 8);
        EXPECT_EQ(rate, 22050);
        // The file's own bytes: a 16-bit sample comes back as written.
        if (c.bits == 16) {
            int16_t second = 0;
            // With 16-bit samples the second frame starts 2*channels bytes in, and its first
            // channel is sample index channels in the interleaved tone. For stereo that is byte 4
            // and index 2.
            std::memcpy(&second, static_cast<char*>(data) + 2 * c.channels, 2);
            EXPECT_EQ(second, toneSamples(frames, c.channels, 16)[static_cast<size_t>(c.channels)]);
        }
    } else {
        EXPECT_EQ(data, nullptr);
    }
    // free on a null pointer does nothing, so refused cases need no branch here.
    std::free(data);

    data = CDLoadExtAudioFileData(path, &size, &format, &rate);
    if (c.extFormat) {
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(format, c.extFormat);
        EXPECT_EQ(size, frames * c.channels * 2);
        EXPECT_EQ(rate, 22050);
    } else {
        EXPECT_EQ(data, nullptr);
    }
    std::free(data);
}

// Only threeChannels is refused by both readers. The 24-bit and RIFX files are taken only by the
// converting reader.
INSTANTIATE_TEST_SUITE_P(
    Wav, AudioReaderTest,
    ::testing::Values(ReaderCase{"mono8", 8, 1, false, AL_FORMAT_MONO8, AL_FORMAT_MONO16},
                      ReaderCase{"stereo8", 8, 2, false, AL_FORMAT_STEREO8, AL_FORMAT_STEREO16},
                      ReaderCase{"mono16", 16, 1, false, AL_FORMAT_MONO16, AL_FORMAT_MONO16},
                      ReaderCase{"stereo16", 16, 2, false, AL_FORMAT_STEREO16, AL_FORMAT_STEREO16},
                      ReaderCase{"mono24", 24, 1, false, 0, AL_FORMAT_MONO16},
                      ReaderCase{"stereo24", 24, 2, false, 0, AL_FORMAT_STEREO16},
                      ReaderCase{"threeChannels", 16, 3, false, 0, 0},
                      ReaderCase{"rifx16", 16, 1, true, 0, AL_FORMAT_MONO16}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

using AudioDataTest = AudioTest;

// A 24-bit mono file loads only when the name sends it to a reader that takes 24-bit samples. Here
// that happens only for a last extension of .aiff. The uppercase .WAV, a name with no extension
// and a .caf.wav name are all refused.
TEST_F(AudioDataTest, TheExtensionChoosesTheReader) {
    // A 24-bit file: the Audio File reader refuses it, the converting reader takes it.
    const auto samples = toneSamples(500, 1, 24);
    struct Case {
        const char* name;
        bool read;
    } cases[] = {{"upper.WAV", false},
                 {"plain", false},
                 {"other.caf.wav", false},
                 {"sound.aiff", true},
                 {"dir.wav/sound.aiff", true}};
    // The folder is named dir.wav so that the path's folder part, and not only its file name, is
    // tried as a source of the extension.
    folder.makeFolder("dir.wav");
    for (const Case& c : cases) {
        const std::string path = folder.at(c.name);
        ASSERT_TRUE(writeWav(path, samples, 1, 24));
        ALsizei size = 0, rate = 0;
        ALenum format = 0;
        void* data = CDGetOpenALAudioData(path, &size, &format, &rate);
        EXPECT_EQ(data != nullptr, c.read) << c.name;
        std::free(data);
    }
}

// Both codecs must decode to mono 16-bit at 44100 Hz. A size of 22050*2 bytes is 22050 samples,
// which is half a second at that rate.
TEST_F(AudioDataTest, CompressedFilesDecodeTo16Bit) {
    for (const char* kind : {"ogg", "flac"}) {
        const std::string path = folder.at(std::string("tone.") + kind);
        ASSERT_TRUE(writeCompressedTone(path, kind, 22050));
        ALsizei size = 0, rate = 0;
        ALenum format = 0;
        void* data = CDGetOpenALAudioData(path, &size, &format, &rate);
        ASSERT_NE(data, nullptr) << kind;
        EXPECT_EQ(format, AL_FORMAT_MONO16);
        EXPECT_EQ(rate, 44100);
        EXPECT_EQ(size, 22050 * 2) << kind;
        // Not silence: the tone survives the codec.
        const auto* s = static_cast<const int16_t*>(data);
        int loud = 0;
        // Counts samples whose magnitude is above 8000. More than 5000 of the 22050 must pass, so
        // a decode that came out silent or nearly silent fails.
        for (int i = 0; i < size / 2; ++i)
            loud += std::abs(s[i]) > 8000;
        EXPECT_GT(loud, 5000) << kind;
        std::free(data);
    }
}

// Every bad input must give null, and the log must name the file. The first 30 bytes cut off the
// header. The first 44 bytes are a canonical WAV header with no sample bytes after it.
TEST_F(AudioDataTest, BadFilesGiveNullAndALogLine) {
    const std::string good = toneWav("good.wav", 2000);
    std::vector<uint8_t> bytes = readBytes(good);
    std::vector<uint8_t> truncatedHeader(bytes.begin(), bytes.begin() + 30);
    std::vector<uint8_t> noData(bytes.begin(), bytes.begin() + 44);
    std::vector<uint8_t> garbage(4000);
    // Each byte follows the ramp i*7+3, so the buffer is neither zero nor a valid header.
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<uint8_t>(i * 7 + 3);
    // An ADTS AAC frame header followed by noise: a format the decoder does not have.
    std::vector<uint8_t> aac = {0xFF, 0xF1, 0x50, 0x80, 0x02, 0x1F, 0xFC};
    // The header is followed by 500 of the ramp bytes.
    aac.insert(aac.end(), garbage.begin(), garbage.begin() + 500);
    ASSERT_TRUE(writeBytes(folder.at("cut.wav"), truncatedHeader));
    ASSERT_TRUE(writeBytes(folder.at("empty.wav"), noData));
    ASSERT_TRUE(writeBytes(folder.at("garbage.wav"), garbage));
    ASSERT_TRUE(writeBytes(folder.at("garbage.ogg"), garbage));
    ASSERT_TRUE(writeBytes(folder.at("music.aac"), aac));
    // The same bytes go under both the .aac and .m4a extensions, so both names are tried.
    ASSERT_TRUE(writeBytes(folder.at("music.m4a"), aac));

    // The two missing files are never written, so opening them must fail too.
    for (const char* name : {"cut.wav", "empty.wav", "garbage.wav", "garbage.ogg", "music.aac", "music.m4a",
                             "missing.wav", "missing.ogg"}) {
        ALsizei size = 0, rate = 0;
        ALenum format = 0;
        // Both streams are captured because the line may go to either of them.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        void* data = CDGetOpenALAudioData(folder.at(name), &size, &format, &rate);
        const std::string log =
            testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_EQ(data, nullptr) << name;
        EXPECT_NE(log.find(name), std::string::npos) << name << " not named in: " << log;
        std::free(data);
    }

    // Cut inside the samples: what is there is read, nothing more.
    std::vector<uint8_t> cutSamples(bytes.begin(), bytes.begin() + 44 + 1000);
    ASSERT_TRUE(writeBytes(folder.at("short.wav"), cutSamples));
    ALsizei size = 0, rate = 0;
    ALenum format = 0;
    void* data = CDGetOpenALAudioData(folder.at("short.wav"), &size, &format, &rate);
    ASSERT_NE(data, nullptr);
    // 1000 sample bytes follow the 44-byte header, and the size reports just those bytes.
    EXPECT_EQ(size, 1000);
    std::free(data);
}

// An absolute path is returned unchanged. A relative path that exists under the bundle folder is
// joined to it. A relative path that does not exist there comes back as it was given.
TEST_F(AudioDataTest, BundlePathsResolve) {
    folder.write("bundle/sfx/pop.wav", "x");
    CDUtilities::setBundleFolder(folder.at("bundle"));
    EXPECT_EQ(CDUtilities::fullPathFromRelativePath("/abs/pop.wav"), "/abs/pop.wav");
    EXPECT_EQ(CDUtilities::fullPathFromRelativePath("sfx/pop.wav"), folder.at("bundle/sfx/pop.wav"));
    EXPECT_EQ(CDUtilities::fullPathFromRelativePath("sfx/none.wav"), "sfx/none.wav");
    // Clears the bundle folder so later tests resolve paths without it.
    CDUtilities::setBundleFolder("");
}

// ---- The engine on the null driver
// -------------------------------------------------------------------------

class SoundEngineTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        engine = new CDSoundEngine();
        ASSERT_TRUE(engine->functioning());
    }
    void TearDown() override {
        // Pops the current pool so the objects it holds, such as sources handed out during the
        // test, are let go before the engine is released.
        CCPoolManager::sharedPoolManager()->pop();
        engine->release();
        AudioTest::TearDown();
    }
    // The default of 4410 frames reads back as 0.1 s (see BufferFacts-style checks below). The id
    // is returned so callers can use it inline.
    int loadTone(int soundId, int frames = 4410) {
        EXPECT_TRUE(engine->loadBuffer(soundId, toneWav("tone" + std::to_string(soundId) + ".wav", frames)));
        return soundId;
    }
    // Asks OpenAL directly, on the current context, rather than asking the engine.
    static ALint state(ALuint source) {
        ALint s = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &s);
        return s;
    }
    CDSoundEngine* engine = nullptr;
};

// The defaults are 32 sources, 64 buffer records and one group holding all 32 sources. Each status
// keeps its source index shifted left one bit, so index 5 reads 10 with the low bit clear.
TEST_F(SoundEngineTest, StartsWithItsTables) {
    EXPECT_EQ(engine->sourceTotal(), 32);
    EXPECT_EQ(engine->bufferTotal(), 64);
    EXPECT_EQ(engine->sourceGroupTotal(), 1u);
    EXPECT_EQ(engine->sourceGroup(0).totalSources, 32);
    EXPECT_EQ(engine->sourceGroup(0).sourceStatuses[5], 5 << 1);
    EXPECT_TRUE(engine->getGainWorks());
    EXPECT_TRUE(engine->enabled());
    EXPECT_FALSE(engine->mute());
    EXPECT_EQ(alcGetCurrentContext(), engine->openALContext());
}

// In playSound the fourth argument is pan and the last is looping. An unknown, empty or failed
// sound gives CD_NO_PLAY. A loaded sound in a group outside the table gives CD_NO_FREE_SOURCE
// instead.
TEST_F(SoundEngineTest, PlaysOnlyLoadedSounds) {
    EXPECT_EQ(engine->playSound(3, 0, 1, 0, 1, false), CD_NO_PLAY);  // empty record
    EXPECT_FALSE(engine->loadBuffer(4, folder.at("missing.wav")));
    EXPECT_EQ(engine->bufferInfo(4).bufferState, CDSoundEngine::kBufferFailed);
    EXPECT_EQ(engine->playSound(4, 0, 1, 0, 1, false), CD_NO_PLAY);  // failed record
    EXPECT_EQ(engine->playSound(-1, 0, 1, 0, 1, false), CD_NO_PLAY);
    EXPECT_EQ(engine->playSound(500, 0, 1, 0, 1, false), CD_NO_PLAY);
    loadTone(5);
    EXPECT_EQ(engine->playSound(5, 1, 1, 0, 1, false), CD_NO_FREE_SOURCE);  // group outside the table
    EXPECT_EQ(engine->playSound(5, -7, 1, 0, 1, false), CD_NO_FREE_SOURCE);
    const ALuint source = engine->playSound(5, 0, 1, 0, 1, false);
    EXPECT_TRUE(alIsSource(source));
    EXPECT_EQ(state(source), AL_PLAYING);
    // A failed record is unloaded and filled again by the next load.
    loadTone(4);
    EXPECT_TRUE(engine->validateBufferId(4));
}

// Each call the engine refuses says so in one line; the error code OpenAL gives is not checked.
TEST_F(SoundEngineTest, RefusalsAreLoggedInOneLine) {
    loadTone(5);
    int16_t pcm[4] = {};
    const struct {
        const char* call;
        std::function<void(CDSoundEngine*)> refused;
        std::string line;  // the whole line, or its start when it ends in "0x"
    } cases[] = {
        {"play unloaded", [](CDSoundEngine* e) { EXPECT_EQ(e->playSound(3, 0, 1, 0, 1, false), CD_NO_PLAY); },
         "Tessera: audio: playSound: sound 3 is not loaded"},
        {"play in no group",
         [](CDSoundEngine* e) { EXPECT_EQ(e->playSound(5, 1, 1, 0, 1, false), CD_NO_FREE_SOURCE); },
         "Tessera: audio: playSound: no source group 1 (1 groups)"},
        {"negative id",
         [&](CDSoundEngine* e) { EXPECT_FALSE(e->loadBufferFromData(-1, pcm, AL_FORMAT_MONO16, 8, 44100)); },
         "Tessera: audio: loadBuffer: sound id -1 refused: ids start at 0"},
        {"no file", [](CDSoundEngine* e) { EXPECT_FALSE(e->loadBuffer(2, "")); },
         "Tessera: audio: loadBuffer: no file named for sound 2"},
        {"bad format",
         [&](CDSoundEngine* e) { EXPECT_FALSE(e->loadBufferFromData(1, pcm, 0x1234, 8, 44100)); },
         "Tessera: audio: OpenAL refused the samples of sound 1 (error 0x"},
        {"unload unknown", [](CDSoundEngine* e) { EXPECT_FALSE(e->unloadBuffer(500)); },
         "Tessera: audio: unloadBuffer: no sound 500 (64 buffers)"},
        {"source in no group", [](CDSoundEngine* e) { EXPECT_EQ(e->soundSourceForSound(5, 9), nullptr); },
         "Tessera: audio: soundSourceForSound: no source group 9 (1 groups)"},
        {"source for unknown", [](CDSoundEngine* e) { EXPECT_EQ(e->soundSourceForSound(77, 0), nullptr); },
         "Tessera: audio: soundSourceAttachToBuffer: no sound 77 (64 buffers)"},
        {"play without context",
         [](CDSoundEngine* e) {
             // Clears the current context so OpenAL fails the play. The context is restored so the
             // later cases and TearDown run with it.
             alcMakeContextCurrent(nullptr);
             EXPECT_EQ(e->playSound(5, 0, 1, 0, 1, false), CD_NO_FREE_SOURCE);
             alcMakeContextCurrent(e->openALContext());
         },
         "Tessera: audio: OpenAL could not play sound 5 (error 0x"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        c.refused(engine);
        const std::string log = testing::internal::GetCapturedStdout();
        // Prefix mode is used when the expected line ends in "0x". Only that many leading
        // characters are compared, which leaves the error code out.
        const bool prefix = c.line.size() >= 2 && c.line.compare(c.line.size() - 2, 2, "0x") == 0;
        // Exactly one newline proves that a refusal writes a single line.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.call << ": " << log;
        EXPECT_EQ(prefix ? log.substr(0, c.line.size()) : log, prefix ? c.line : c.line + "\n") << c.call;
    }
    // What was refused left the engine working.
    EXPECT_NE(engine->playSound(5, 0, 1, 0, 1, false), CD_NO_FREE_SOURCE);
}

// 33 looping plays on 32 sources. The 33rd play reuses the first source and starts it playing
// again.
TEST_F(SoundEngineTest, SourcesRotateAndTheThirtyThirdPlayCutsTheFirst) {
    loadTone(0, 44100);
    std::vector<ALuint> sources;
    for (int i = 0; i < 33; ++i)
        sources.push_back(engine->playSound(0, 0, 1, 0, 1, true));
    for (int i = 1; i < 32; ++i)
        EXPECT_NE(sources[static_cast<size_t>(i)], sources[0]);
    EXPECT_EQ(sources[32], sources[0]);
    EXPECT_EQ(state(sources[0]), AL_PLAYING);
}

TEST_F(SoundEngineTest, NonInterruptibleGroupsNeverTakeAPlayingSource) {
    loadTone(0, 44100);
    // Group 0 gets 2 sources and group 1 the other 30.
    engine->defineSourceGroups(std::vector<int>{2, 30});
    engine->setSourceGroupNonInterruptible(0, true);
    const ALuint a = engine->playSound(0, 0, 1, 0, 1, true);
    const ALuint b = engine->playSound(0, 0, 1, 0, 1, true);
    EXPECT_NE(a, b);
    // With both sources playing, a non-interruptible group refuses the play instead of cutting one
    // off. Stopping b frees it for the next play.
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, true), CD_NO_FREE_SOURCE);
    engine->stopSound(b);
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, true), b);
    // Group 1 holds the other 30 sources.
    EXPECT_NE(engine->playSound(0, 1, 1, 0, 1, true), CD_NO_FREE_SOURCE);
}

// Sizes 32 and 4 name 36 sources when only 32 exist, so group 1 finds none. The second definition
// gives group 0 no sources at all.
TEST_F(SoundEngineTest, GroupsNamingSourcesThatWereNeverMadeFindNone) {
    loadTone(0);
    engine->defineSourceGroups(std::vector<int>{32, 4});
    EXPECT_EQ(engine->playSound(0, 1, 1, 0, 1, false), CD_NO_FREE_SOURCE);
    EXPECT_EQ(engine->soundSourceForSound(0, 1), nullptr);
    const int none[1] = {0};
    engine->defineSourceGroups(none, 1);
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), CD_NO_FREE_SOURCE);
}

TEST_F(SoundEngineTest, HeldSourcesAreSkippedUntilReleased) {
    loadTone(0);
    CDSoundSource* held = engine->soundSourceForSound(0, 0);
    ASSERT_NE(held, nullptr);
    held->retain();
    EXPECT_EQ(held->soundId(), 0);
    EXPECT_FLOAT_EQ(held->gain(), 1.0f);
    EXPECT_FALSE(held->looping());
    // 4410 frames read back as 0.1 s, so toneWav writes the tone at 44100 Hz.
    EXPECT_FLOAT_EQ(held->durationInSeconds(), 0.1f);
    // 64 plays are two full turns through the 32 sources, and none of them may land on the
    // retained source.
    for (int i = 0; i < 64; ++i)
        EXPECT_NE(engine->playSound(0, 0, 1, 0, 1, false), held->sourceId());
    const ALuint heldId = held->sourceId();
    held->release();
    // The source is only free again once the pool drops its hold as well. After that it comes back
    // within one turn of 32 plays.
    CCPoolManager::sharedPoolManager()->pop();
    bool reused = false;
    for (int i = 0; i < 32; ++i)
        reused |= engine->playSound(0, 0, 1, 0, 1, false) == heldId;
    EXPECT_TRUE(reused);

    // With every source held, plays find none.
    std::vector<CDSoundSource*> all;
    // Each source handed out stays held until the pool is popped in TearDown, so the loop ends
    // after all 32.
    while (CDSoundSource* s = engine->soundSourceForSound(0, 0))
        all.push_back(s);
    EXPECT_EQ(all.size(), 32u);
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), CD_NO_FREE_SOURCE);
}

TEST_F(SoundEngineTest, PauseResumeAndStop) {
    loadTone(0, 44100);
    const ALuint playing = engine->playSound(0, 0, 1, 0, 1, true);
    const ALuint stopped = engine->playSound(0, 0, 1, 0, 1, true);
    engine->stopSound(stopped);
    // resumeSound does not restart a stopped source, and resumeAllSounds restarts only paused
    // ones.
    engine->resumeSound(stopped);
    EXPECT_EQ(state(stopped), AL_STOPPED);
    engine->pauseAllSounds();
    EXPECT_EQ(state(playing), AL_PAUSED);
    engine->resumeAllSounds();
    EXPECT_EQ(state(playing), AL_PLAYING);
    EXPECT_EQ(state(stopped), AL_STOPPED);
    engine->stopSourceGroup(0);
    EXPECT_EQ(state(playing), AL_STOPPED);
    engine->stopSourceGroup(9);  // outside the table: nothing
}

// The table grows to the next multiple of 16 above the id. An id of 63 fits in 64, 64 gives 80, 96
// gives 112, 100 fits in 112 and 113 gives 128.
TEST_F(SoundEngineTest, TheBufferTableGrowsInSteps) {
    const std::string path = toneWav("t.wav");
    struct Case {
        int soundId;
        int total;
    } cases[] = {{63, 64}, {64, 80}, {96, 112}, {100, 112}, {113, 128}};
    for (const Case& c : cases) {
        EXPECT_TRUE(engine->loadBuffer(c.soundId, path));
        EXPECT_EQ(engine->bufferTotal(), c.total) << c.soundId;
        EXPECT_TRUE(engine->validateBufferId(c.soundId));
    }
    // New records got buffer names of their own.
    EXPECT_TRUE(alIsBuffer(engine->bufferInfo(127).bufferId));
    EXPECT_NE(engine->bufferInfo(127).bufferId, engine->bufferInfo(126).bufferId);
}

TEST_F(SoundEngineTest, BufferFacts) {
    std::vector<int16_t> second(44100, 0);
    ASSERT_TRUE(engine->loadBufferFromData(2, second.data(), AL_FORMAT_MONO16, 88200, 44100));
    // Duration is size divided by rate times bytes per frame. Mono 16-bit gives 88200/(44100*2) =
    // 1.0 s, and stereo halves that to 0.5 s.
    EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(2), 1.0f);
    EXPECT_EQ(engine->bufferSizeInBytes(2), 88200);
    EXPECT_EQ(engine->bufferFrequencyInHertz(2), 44100);
    ASSERT_TRUE(engine->loadBufferFromData(3, second.data(), AL_FORMAT_STEREO16, 88200, 44100));
    EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(3), 0.5f);
    // For ids with no loaded buffer the queries return -1.
    EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(7), -1.0f);
    EXPECT_EQ(engine->bufferSizeInBytes(7), -1);
    EXPECT_EQ(engine->bufferFrequencyInHertz(-1), -1);
    EXPECT_FALSE(engine->loadBufferFromData(-1, second.data(), AL_FORMAT_MONO16, 2, 44100));
    EXPECT_FALSE(engine->loadBufferFromData(8, nullptr, AL_FORMAT_MONO16, 2, 44100));
    // OpenAL refuses a format it does not know: the record fails.
    EXPECT_FALSE(engine->loadBufferFromData(9, second.data(), 0x7777, 2, 44100));
    EXPECT_EQ(engine->bufferInfo(9).bufferState, CDSoundEngine::kBufferFailed);
    // Unloading stops a source that plays the buffer.
    const ALuint source = engine->playSound(2, 0, 1, 0, 1, true);
    EXPECT_TRUE(engine->unloadBuffer(2));
    EXPECT_EQ(state(source), AL_STOPPED);
    EXPECT_FALSE(engine->validateBufferId(2));
    // Id 64 is past the last record of the 64-entry table.
    EXPECT_FALSE(engine->unloadBuffer(64));
}

TEST_F(SoundEngineTest, MasterGainSurvivesMute) {
    engine->setMasterGain(0.5f);
    // Muting sets the listener gain to 0 but keeps the master gain. A gain set while muted is
    // stored without reaching the listener. A second unmute keeps the value.
    engine->setMute(true);
    float listener = 1.0f;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_EQ(listener, 0.0f);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.5f);
    engine->setMasterGain(0.3f);
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_EQ(listener, 0.0f);
    engine->setMute(false);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.3f);
    engine->setMute(false);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.3f);
}

TEST_F(SoundEngineTest, DisablingAndBlockingStopAndRefuse) {
    loadTone(0, 44100);
    const ALuint a = engine->playSound(0, 0, 1, 0, 1, true);
    // Disabling the engine stops playing sources and makes plays return CD_NO_PLAY.
    engine->setEnabled(false);
    EXPECT_EQ(state(a), AL_STOPPED);
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), CD_NO_PLAY);
    engine->setEnabled(true);
    const ALuint b = engine->playSound(0, 0, 1, 0, 1, true);
    ASSERT_NE(b, CD_NO_PLAY);

    // Passing true stops the group's sources and makes plays in it return CD_NO_PLAY. Passing
    // false lets plays through again, and an index outside the table reads false.
    engine->setSourceGroupEnabled(0, true);
    EXPECT_TRUE(engine->sourceGroupEnabled(0));
    EXPECT_EQ(state(b), AL_STOPPED);
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), CD_NO_PLAY);
    engine->setSourceGroupEnabled(0, false);
    EXPECT_NE(engine->playSound(0, 0, 1, 0, 1, false), CD_NO_PLAY);
    EXPECT_FALSE(engine->sourceGroupEnabled(5));
    engine->setSourceGroupEnabled(5, true);  // outside the table: nothing
}

TEST_F(SoundEngineTest, SoundSourcesMuteAndDisable) {
    loadTone(0, 44100);
    CDSoundSource* source = engine->soundSourceForSound(0, 0);
    ASSERT_NE(source, nullptr);
    source->setGain(0.6f);
    // Muting a source sets its OpenAL gain to 0 but keeps its own gain, and a gain set while muted
    // is kept for unmute.
    source->setMute(true);
    EXPECT_FLOAT_EQ(source->gain(), 0.6f);
    source->setGain(0.4f);
    float al = 1.0f;
    alGetSourcef(source->sourceId(), AL_GAIN, &al);
    EXPECT_EQ(al, 0.0f);
    source->setMute(false);
    EXPECT_FLOAT_EQ(source->gain(), 0.4f);
    source->setPan(-0.5f);
    EXPECT_FLOAT_EQ(source->pan(), -0.5f);
    source->setLooping(true);
    EXPECT_TRUE(source->looping());
    EXPECT_TRUE(source->play());
    EXPECT_TRUE(source->isPlaying());
    // A disabled source stops and refuses to play.
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->play());

    CDAudioInterruptTargetGroup group;
    group.setMute(true);
    // The group's mute is applied to the source when it is added.
    group.addAudioInterruptTarget(source);
    EXPECT_TRUE(source->mute());
    EXPECT_TRUE(source->enabled());  // the group's own value is given to a new member
}

TEST_F(SoundEngineTest, APlayWithoutAContextFailsAndSaysSo) {
    loadTone(0);
    alcMakeContextCurrent(nullptr);
    // A play without a current context fails once, and badContext counts exactly one report of it.
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), CD_NO_FREE_SOURCE);
    EXPECT_EQ(badContext.count, 1);
    alcMakeContextCurrent(engine->openALContext());
    EXPECT_NE(engine->playSound(0, 0, 1, 0, 1, false), CD_NO_FREE_SOURCE);
}

TEST(SoundEngineWithoutDeviceTest, StaysSilentWithOneLogLine) {
    // The opener returns an empty Opened, so the engine gets no device. It is reset right after
    // construction so later engines open normally.
    CDOpenALDevice::setOpener([] { return CDOpenALDevice::Opened{}; });
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto* engine = new CDSoundEngine();
    const std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    CDOpenALDevice::setOpener(nullptr);
    EXPECT_FALSE(engine->functioning());
    EXPECT_NE(log.find("no OpenAL device"), std::string::npos) << log;
    int16_t pcm[4] = {};
    EXPECT_FALSE(engine->loadBufferFromData(0, pcm, AL_FORMAT_MONO16, 8, 44100));
    // Without a device a play gives CD_NO_PLAY, and the stop and pause calls return without
    // effect.
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), CD_NO_PLAY);
    EXPECT_EQ(engine->soundSourceForSound(0, 0), nullptr);
    engine->stopSound(1);
    engine->pauseAllSounds();
    engine->stopAllSounds();
    engine->release();
}

// ---- What is heard
// -----------------------------------------------------------------------------------------

class SoundEngineLoopbackTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        engine = new CDSoundEngine();
        ASSERT_TRUE(engine->functioning());
        ASSERT_TRUE(engine->loadBuffer(0, toneWav("tone.wav", 4410)));  // 0.1 s
    }
    void TearDown() override {
        engine->release();
        AudioTest::TearDown();
    }
    LoopbackAudio loopback;
    CDSoundEngine* engine = nullptr;
};

TEST_F(SoundEngineLoopbackTest, AnEffectIsHeardWhereItIsPanned) {
    // Nothing is playing yet, so the first render must be silent.
    EXPECT_EQ(LoopbackAudio::rms(loopback.render(1024), 0, 0, 1024), 0.0);
    struct Case {
        float pan;
        int louder;  // 0 left, 1 right, -1 even
    } cases[] = {{-1.0f, 0}, {1.0f, 1}, {0.0f, -1}};
    for (const Case& c : cases) {
        engine->playSound(0, 0, 1.0f, c.pan, 1.0f, false);
        const std::vector<float> out = loopback.render(2048);
        // The window is frames 256 to 2047 of each channel, which skips the first 256 frames.
        const double left = LoopbackAudio::rms(out, 0, 256, 1792);
        const double right = LoopbackAudio::rms(out, 1, 256, 1792);
        EXPECT_GT(left + right, 0.1) << c.pan;
        // A hard pan must make its side more than twice as loud, and a centred sound must be even
        // within 0.01.
        if (c.louder == 0)
            EXPECT_GT(left, 2 * right) << c.pan;
        else if (c.louder == 1)
            EXPECT_GT(right, 2 * left) << c.pan;
        else
            EXPECT_NEAR(left, right, 0.01) << c.pan;
        // 8192 frames run past the 4410-frame tone, so the next case starts from silence.
        loopback.render(8192);  // let it end
    }
}

TEST_F(SoundEngineLoopbackTest, LoopingKeepsPlayingAndOneShotsEnd) {
    engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false);
    std::vector<float> out = loopback.render(44100 / 2);
    // The one-shot tone is loud in its first 4000 frames and silent from frame 6000 to 16000.
    EXPECT_GT(LoopbackAudio::rms(out, 0, 0, 4000), 0.05);
    EXPECT_EQ(LoopbackAudio::rms(out, 0, 6000, 10000), 0.0);

    const ALuint looped = engine->playSound(0, 0, 1.0f, 0.0f, 0.5f, true);
    out = loopback.render(44100 / 2);
    // Frames 18000 to 22000 lie well past the tone's 4410 frames, so sound there, at gain 0.5,
    // shows the loop is still playing.
    EXPECT_GT(LoopbackAudio::rms(out, 0, 18000, 4000), 0.02);
    engine->stopSound(looped);
    out = loopback.render(2048);
    // Frames 1024 to 2047 after the stop must be silent.
    EXPECT_EQ(LoopbackAudio::rms(out, 0, 1024, 1024), 0.0);
}

TEST_F(SoundEngineLoopbackTest, MasterGainAndMuteChangeWhatIsHeard) {
    engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    const double full = LoopbackAudio::rms(loopback.render(4096), 0, 2048, 2048);
    engine->setMasterGain(0.5f);
    const double half = LoopbackAudio::rms(loopback.render(4096), 0, 2048, 2048);
    // RMS scales with amplitude, so a master gain of 0.5 must halve it, within 0.05.
    EXPECT_NEAR(half / full, 0.5, 0.05);
    engine->setMute(true);
    EXPECT_EQ(LoopbackAudio::rms(loopback.render(4096), 0, 2048, 2048), 0.0);
}

}  // namespace
