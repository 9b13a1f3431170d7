/*
 * Verifies every message constant in the sjis header by converting its bytes from CP932 to UTF-8
 * with the C library's iconv and comparing the result with a UTF-8 spelling written in this
 * source. Cp932ToUtf8 reports trouble by returning marker text in angle brackets, which matches no
 * spelling in the table. A missing converter or bad bytes therefore fail the comparison rather
 * than slip through. The first test walks kRows, one row per constant, and the second shows that
 * the converter itself rejects a truncated character, which the first test relies on.
 */
#include "foundation/sjis_messages.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <string>

namespace {

namespace sjis = tobikumoGameSDK3rd::sjis;

// CP932 bytes to UTF-8 through the C library's converter; "" on any error, so
// a bad byte sequence can never compare equal to a spelling.
std::string Cp932ToUtf8(const std::string& in) {
    // The target encoding is named first and the source second. A fresh descriptor is opened on
    // each call, so no conversion state carries over from one row to the next.
    iconv_t cd = iconv_open("UTF-8", "CP932");
    // iconv_open signals failure by returning (iconv_t)-1 rather than a null handle, so that is
    // the value compared.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // On a system without a CP932 converter every row gets this marker and fails, and the
        // failure output shows the cause instead of a garbled string.
        return "<no CP932 converter>";
    }
    // The buffer allows four bytes per input byte plus four. UTF-8 needs at most four bytes per
    // character, and each character uses at least one input byte, so the room always suffices; a
    // 2-byte input, for example, gets 12 bytes. The buffer is zero-filled and its unused tail is
    // trimmed after the call.
    std::string out(in.size() * 4 + 4, '\0');
    // iconv takes the input as char** even though it only reads the bytes, hence the const_cast.
    // src is advanced past whatever bytes are converted.
    char* src = const_cast<char*>(in.data());
    // srcLeft counts down as input is consumed; anything left over after the call means some bytes
    // were not converted.
    size_t srcLeft = in.size();
    // std::string::data() gives a writable pointer since C++17. dst advances as iconv writes, and
    // dstLeft shrinks to the room still free.
    char* dst = out.data();
    size_t dstLeft = out.size();
    // A single call converts the whole input. iconv returns (size_t)-1 on an invalid or incomplete
    // sequence or when the output room runs out; otherwise it returns the number of irreversible
    // conversions.
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // The descriptor is closed before either result is checked, so neither return path below
    // leaves it open.
    iconv_close(cd);
    // Both conditions are checked. (size_t)-1 covers invalid or truncated input, and a nonzero
    // srcLeft means a result is accepted only when every input byte was consumed.
    if (rc == static_cast<size_t>(-1) || srcLeft != 0) {
        // Like the missing-converter marker, this text cannot equal a real spelling, so a failed
        // conversion always shows up as a mismatch labelled with the row name.
        return "<conversion failed>";
    }
    // dstLeft is the room iconv did not use, so subtracting it leaves exactly the bytes written.
    // If a 2-byte input produced 3 UTF-8 bytes, dstLeft is 9 and 12 - 9 leaves 3.
    out.resize(out.size() - dstLeft);
    return out;
}

// Each row ties a constant's name, used only to label failures, to the bytes the header supplies
// and to the UTF-8 text those bytes must convert to.
struct MessageRow {
    const char* name;
    // This points at the header's constant itself, so the test always checks whatever bytes the
    // header currently holds.
    const char* sjisBytes;
    // The spelling is a narrow literal in this file, so the comparison holds only when the source
    // is saved as UTF-8 and compiled with UTF-8 as the execution character set.
    const char* utf8;
};

// One row per entry of sjis_messages.h; append yours.
const MessageRow kRows[] = {
    {"kIndexOutOfBounds", sjis::kIndexOutOfBounds, "配列範囲外へのメモリへのアクセス"},
    {"kNullPointer", sjis::kNullPointer, "Null pointerからのアクセス"},
    {"kInterrupted", sjis::kInterrupted, "InterruptedException例外が発生"},
    {"kIllegalMonitorState", sjis::kIllegalMonitorState, "CIllegalMonitorStateException例外が発生"},
    {"kRuntimeDefault", sjis::kRuntimeDefault, "実行時例外（範囲外の数値が指定されている)"},
    {"kDestroyerWithoutOwnership", sjis::kDestroyerWithoutOwnership,
     "所有権が無いのに解体オブジェクトが指定されている"},
    {"kBindOnNonMemberCallback", sjis::kBindOnNonMemberCallback,
     "メンバ関数へのfunction_callbackに対してbindを行なった"},
    {"kLeaveWithoutEnter", sjis::kLeaveWithoutEnter, "CCriticalSectionをEnterしていないのにLeaveしている"},
    {"kDestroyedWhileEntered", sjis::kDestroyedWhileEntered,
     "CCriticalSectionをEnterした回数だけLeaveしないまま終了している"},
    {"kCoInitializeFailed", sjis::kCoInitializeFailed, "CoInitializeに失敗..."},
    {"kAppManagerAddNoRoom", sjis::kAppManagerAddNoRoom, "CAppManager::Addするのに空きが無い"},
    {"kWindowRegisterClassFailed", sjis::kWindowRegisterClassFailed, "CWindow::CreateでRegisterClassEx失敗"},
    {"kWindowCreateFailed", sjis::kWindowCreateFailed, "CWindow::CreateでCreateWindowに失敗。"},
    {"kDefaultCaption", sjis::kDefaultCaption, "あぷりちゃん"},
    {"kSurfaceDoubleLock", sjis::kSurfaceDoubleLock, "２重Lock(CSurfaceInfo::Lock)"},
    {"kSurfaceDoubleUnlock", sjis::kSurfaceDoubleUnlock, "２重UnlockCSurfaceInfo::Unlock"},
    {"kDllPlugInLoadFailed", sjis::kDllPlugInLoadFailed, "CDllPlugInLoader::Load \"%s\"のロードに失敗"},
    {"kReleaseUnregisteredPlugIn", sjis::kReleaseUnregisteredPlugIn,
     "CObjectCreater::ReleasePlugIn 登録されていないPlugInの削除"},
    {"kSurfaceManagerGetSurfaceDescFailed", sjis::kSurfaceManagerGetSurfaceDescFailed, "CDirectDrawSurfaceManager::GetSurfaceTypeでGetSurfaceDescに失敗"},
    {"kSurfaceManagerUnknown16", sjis::kSurfaceManagerUnknown16, "CDirectDrawSurfaceManager::16bppの不明ピクセルフォーマット検出"},
    {"kSurfaceManagerUnknown24", sjis::kSurfaceManagerUnknown24, "CDirectDrawSurfaceManager::24bppの不明ピクセルフォーマット検出"},
    {"kSurfaceManagerUnknown32", sjis::kSurfaceManagerUnknown32, "CDirectDrawSurfaceManager::32bppの不明ピクセルフォーマット検出"},
    {"kSurfaceManagerMasks", sjis::kSurfaceManagerMasks, "BMask=0x%x BMask=0x%x BMask=0x%x"},
    {"kSurfaceManagerUnknownBpp", sjis::kSurfaceManagerUnknownBpp, "CDirectDrawSurfaceManager::bpp不明のピクセルフォーマット検出"},
    {"kSurfaceManagerBppMasks", sjis::kSurfaceManagerBppMasks, "nBpp=%d BMask=0x%x BMask=0x%x BMask=0x%x"},
    {"kFastPlaneCreateSurfaceFailed", sjis::kFastPlaneCreateSurfaceFailed, "CFastPlane::InnerCreateSurfaceのCreateSurfaceに失敗"},
    {"kFastPlaneCreatePrimaryFailed", sjis::kFastPlaneCreatePrimaryFailed, "CFastPlane::CreatePrimaryに失敗"},
    {"kFastPlaneCreateSecondaryFailed", sjis::kFastPlaneCreateSecondaryFailed, "CFastPlane::CreateSecondaryに失敗"},
    {"kFastPlaneReleaseUnknown", sjis::kFastPlaneReleaseUnknown, "CFastPlane::Releaseで不明サーフェースのリリース"},
    {"kFastPlaneBeginPaintTwice", sjis::kFastPlaneBeginPaintTwice, "CFastPlane::EndPaintが呼び出されていないのにBeginPaintが呼び出された"},
    {"kFastPlaneEndPaintWithoutBegin", sjis::kFastPlaneEndPaintWithoutBegin, "CFastPlane::BeginPaintが呼び出されていないのにEndPaintが呼び出された"},
    {"kFastDrawBeginCooperativeFailed", sjis::kFastDrawBeginCooperativeFailed, "CFastDraw::BeginChangeDisplayでSetCooperativeLevelに失敗.."},
    {"kFastDrawBeginRestoreModeFailed", sjis::kFastDrawBeginRestoreModeFailed, "CFastDraw::BeginChangeDisplayでRestoreDisplayModeに失敗.."},
    {"kFastDrawExclusiveFailed", sjis::kFastDrawExclusiveFailed, "CFastDraw::TestDisplayModeのSetCooperativeLevelにDDSC_EXCLUSIVEで失敗"},
    {"kFastDrawSetDisplayModeFailed", sjis::kFastDrawSetDisplayModeFailed, "CFastDraw::TestDisplayModeのSetDisplayModeに失敗"},
    {"kFastDrawNormalFailed", sjis::kFastDrawNormalFailed, "CFastDraw::TestDisplayModeのSetCooperativeLevelにDDSC_NORMALで失敗"},
    {"kFastDrawCreatePrimaryFailed", sjis::kFastDrawCreatePrimaryFailed, "CFastDraw::TestDisplayModeでCreatePrimaryに失敗"},
    {"kFastDrawClipFailed", sjis::kFastDrawClipFailed, "CFastDraw::TestDisplayModeでClipに失敗"},
    {"kFastDrawCreateSecondaryFailed", sjis::kFastDrawCreateSecondaryFailed, "CFastDraw::TestDisplayModeでCreateSecondaryに失敗"},
    {"kFastDrawChangeDisplayFailed", sjis::kFastDrawChangeDisplayFailed, "CFastDraw::BeginChangeDisplay～EndChangeDisplayに失敗"},
    {"kDirectDrawEmulationRefused", sjis::kDirectDrawEmulationRefused, "CDirectDraw::CDirectDrawでEmulationOnlyに出来なかった"},
    {"kDirectDrawHalFailed", sjis::kDirectDrawHalFailed, "CDirectDraw::CDirectDrawでHAL初期化に失敗"},
    {"kClipperCreateFailed", sjis::kClipperCreateFailed, "CDirectDrawClipper::ClipでClipper構築失敗"},
    {"kClipperSetHWndFailed", sjis::kClipperSetHWndFailed, "CDirectDrawClipper::ClipでhWNDをセットできない"},
    {"kClipperSetClipperFailed", sjis::kClipperSetClipperFailed, "CDirectDrawClipper::ClipでSetClipperに失敗"},
    {"kPlaneFactoryNull", sjis::kPlaneFactoryNull, "CPlane::CreateInstanceでfactoryがNULL"},
    {"kWaveStreamLoadFailed", sjis::kWaveStreamLoadFailed, "CWaveStream::Load %sのファイル読み込み時のエラー"},
    {"kWaveStreamMmioOpenFailed", sjis::kWaveStreamMmioOpenFailed, "CWaveStream::Initialize mmioOpenに失敗"},
    {"kWaveStreamNotWave", sjis::kWaveStreamNotWave, "CWaveStream::Initialize Waveファイルでない"},
    {"kWaveStreamNoFmt", sjis::kWaveStreamNoFmt, "CWaveStream::Initialize fmtチャンクが指定できない"},
    {"kWaveStreamNotPcm", sjis::kWaveStreamNotPcm, "CWaveStream::Initialize WAVE_FORMAT_PCMじゃない"},
    {"kWaveStreamNoData", sjis::kWaveStreamNoData, "CWaveStream::Initialize データチャンクに行けない"},
    {"kDirectSoundCreateFailed", sjis::kDirectSoundCreateFailed, "CDirectSound::CDirectSound() objectの作成に失敗"},
    {"kDirectSoundInitializeFailed", sjis::kDirectSoundInitializeFailed, "CDirectSound::CDirectSound() Initializeに失敗"},
    {"kDirectSoundCooperativeFailed", sjis::kDirectSoundCooperativeFailed, "CDirectSound::CDirectSound() SetCooperativeLevelの失敗"},
    {"kDirectSoundLevelNotReady", sjis::kDirectSoundLevelNotReady, "CDirectSound::SetCooperativeLevel(%d) DirectSoundの初期化に失敗している"},
    {"kDirectSoundLevelFailed", sjis::kDirectSoundLevelFailed, "CDirectSound::SetCooperativeLevel(%d) SetCooperativeLevelの失敗"},
    {"kWaveOutputNullDevice", sjis::kWaveOutputNullDevice, "引数がNULLなのでCWaveOutputDirectSoundのコンストラクトが出来ません"},
    {"kStaticSoundGetVolumeFailed", sjis::kStaticSoundGetVolumeFailed, "CWaveStaticSound::GetVolumeに失敗"},
    {"kStaticSoundCreateFailed", sjis::kStaticSoundCreateFailed, "CWaveStaticSound::Load サウンドバッファの作成に失敗！"},
    {"kStaticSoundLockFailed", sjis::kStaticSoundLockFailed, "CWaveStaticSound::Load GetBuffer()->Lock()に失敗！"},
    {"kStaticSoundReadFailed", sjis::kStaticSoundReadFailed, "CWaveStaticSound::Load stream->Read()に失敗！"},
    {"kStaticSoundUnlockFailed", sjis::kStaticSoundUnlockFailed, "CWaveStaticSound::Load GetBuffer()->Unlock()に失敗！"},
    {"kStaticSoundPlayFailed", sjis::kStaticSoundPlayFailed, "CWaveStaticSound::Play GetBuffer()->Play()に失敗！"},
    {"kStreamSoundPlayFailed", sjis::kStreamSoundPlayFailed, "CWaveStreamSound::InitBuffer GetBuffer()->Play()に失敗！"},
    {"kStreamSoundThreadFailed", sjis::kStreamSoundThreadFailed, "CWaveStreamSound::InitBuffer CreateThread()に失敗！"},
    {"kStreamSoundNotLoaded", sjis::kStreamSoundNotLoaded, "CWaveStreamSound::InitBuffer ファイルが読み込めてない"},
    {"kStreamSoundNoFormat", sjis::kStreamSoundNoFormat, "CWaveStreamSound::InitBuffer GetStream()->GetFormat()==NULL"},
    {"kStreamSoundCreateFailed", sjis::kStreamSoundCreateFailed, "CWaveStreamSound::InitBuffer サウンドバッファの作成に失敗！"},
    {"kStreamSoundInitLockFailed", sjis::kStreamSoundInitLockFailed, "CWaveStreamSound::InitBuffer GetBuffer()->Lock()に失敗！"},
    {"kStreamSoundInitReadFailed", sjis::kStreamSoundInitReadFailed, "CWaveStreamSound::InitBuffer GetStream()->Read()に失敗！"},
    {"kStreamSoundInitUnlockFailed", sjis::kStreamSoundInitUnlockFailed, "CWaveStreamSound::InitBuffer GetBuffer()->Unlock()に失敗！"},
    {"kStreamSoundEndLockFailed", sjis::kStreamSoundEndLockFailed, "CWaveStreamSound::ThreadProc GetBuffer()->Lock()に失敗！"},
    {"kStreamSoundEndUnlockFailed", sjis::kStreamSoundEndUnlockFailed, "CWaveStreamSound::ThreadProc GetBuffer()->Unlock()に失敗！"},
    {"kStreamSoundRefillReadFailed", sjis::kStreamSoundRefillReadFailed, "CWaveStreamSound::GetNextSoundData GetStream()->Read()に失敗！"},
    {"kStreamSoundRefillLockFailed", sjis::kStreamSoundRefillLockFailed, "CWaveStreamSound::GetNextSoundData GetBuffer()->Lock()に失敗！"},
    {"kStreamSoundRefillUnlockFailed", sjis::kStreamSoundRefillUnlockFailed, "CWaveStreamSound::GetNextSoundData GetBuffer()->Unlock()に失敗！"},
    {"kSoundFactoryMissing", sjis::kSoundFactoryMissing, "sound-factoryが設定されていない"},
    {"kAcmOpenReadFailed", sjis::kAcmOpenReadFailed, "CACMStream::Open ファイル読み込みに失敗(ret=%d) - %s"},
    {"kAcmOpenFailed", sjis::kAcmOpenFailed, "CACMStream::Open オープンに失敗(ret=%d) - %s"},
    {"kAcmSuggestFailed", sjis::kAcmSuggestFailed, "CACMStream::Open acmFormatSuggest()に失敗"},
    {"kAcmStreamOpenFailed", sjis::kAcmStreamOpenFailed, "CACMStream::Open acmStreamOpen()に失敗"},
    {"kAcmStreamSizeFailed", sjis::kAcmStreamSizeFailed, "CACMStream::Open acmStreamSize()に失敗"},
    {"kAcmMmioOpenFailed", sjis::kAcmMmioOpenFailed, "CACMStream::InitializeNormal mmioOpenに失敗"},
    {"kAcmNotWave", sjis::kAcmNotWave, "CACMStream::InitializeNormal Waveファイルでない"},
    {"kAcmNoFmt", sjis::kAcmNoFmt, "CACMStream::InitializeNormal fmtチャンクが指定できない"},
    {"kAcmPcmNotNeeded", sjis::kAcmPcmNotNeeded, "CACMStream::InitializeNormal ACMを使うまでもない"},
    {"kAcmNoData", sjis::kAcmNoData, "CACMStream::InitializeNormal データチャンクに行けない"},
    {"kAcmNoByteRate", sjis::kAcmNoByteRate, "CACMStream::InitializeNormal nAvgBytesPerSecが0"},
    {"kMp3FileSizeBad", sjis::kMp3FileSizeBad, "CACMStream::InitializeMP3 ファイルサイズが異常(dwFileSize=%d)"},
    {"kMp3Id3SizeBad", sjis::kMp3Id3SizeBad, "CACMStream::InitializeMP3 ID3ヘッダ長が異常(availSize=%d, dwID3Size=%d)"},
    {"kMp3Phase1Failed", sjis::kMp3Phase1Failed, "CACMStream::InitializeMP3 MP3チェックphase1に失敗(src[0]=0x%X)"},
    {"kMp3Phase2Failed", sjis::kMp3Phase2Failed, "CACMStream::InitializeMP3 MP3チェックphase2に失敗(src[1]=0x%X)"},
    {"kMp3BadLayer", sjis::kMp3BadLayer, "CACMStream::InitializeMP3 MP3が無効なレイヤ"},
    {"kMp3BadRate", sjis::kMp3BadRate, "CACMStream::InitializeMP3 ビットレートかサンプリング周波数が無効"},
    {"kMp3NoFrame", sjis::kMp3NoFrame, "CACMStream::InitializeMP3 1フレームに満たない"},
    {"kAcmSeekReopenFailed", sjis::kAcmSeekReopenFailed, "CACMStream::SetCurrentPos acmStreamOpen()に失敗"},
    {"kAcmSeekSizeFailed", sjis::kAcmSeekSizeFailed, "CACMStream::SetCurrentPos acmStreamSize()に失敗"},
    {"kAcmPrepareFailed", sjis::kAcmPrepareFailed, "CACMStream::Read acmStreamPrepareHeader()に失敗"},
    {"kAcmConvertFailed", sjis::kAcmConvertFailed, "CACMStream::Read acmStreamConvert()に失敗"},
    {"kMidiMciNoFile", sjis::kMidiMciNoFile, "CMIDIOutputMCI::Openで読み込むファイルが無い %s"},
    {"kMidiMciTemporaryFailed", sjis::kMidiMciTemporaryFailed, "CMIDIOutputMCI::OpenでCreateTemporaryに失敗"},
    {"kMidiDeviceOpenFailed", sjis::kMidiDeviceOpenFailed, "CMIDIOutput::MIDIデバイスがオープンできない。"},
    {"kMidiStatusFailed", sjis::kMidiStatusFailed, "CMIDIOutput::MIDIデバイスステータスが読み出せない。"},
    {"kMidiStopFailed", sjis::kMidiStopFailed, "CMIDIOutput::MIDIデバイスが停止できない。"},
    {"kMidiSeekFailed", sjis::kMidiSeekFailed, "Err SetCurrentPos"},
    {"kMidiGetPosFailed", sjis::kMidiGetPosFailed, "CMIDIOutputMCI::GetCurrentPosでMCI_STATUS(MCI_STATUS_POSITION)に失敗"},
    {"kMidiCloseFailed", sjis::kMidiCloseFailed, "CMIDIOutput::MIDIデバイスがクローズできない。"},
    {"kMidiDmNoFile", sjis::kMidiDmNoFile, "CMIDIOutputDM::Openで読み込むファイルが無い %s"},
    {"kDirectInputLoadLibraryFailed", sjis::kDirectInputLoadLibraryFailed, "CDirectInput::CDirectInputでLoadLibraryに失敗"},
    {"kDirectInputGetProcFailed", sjis::kDirectInputGetProcFailed, "CDirectInput::CDirectInputでGetProcに失敗"},
    {"kDirectInputCreateFailed", sjis::kDirectInputCreateFailed, "CDirectInput::CDirectInputでDirectInputCreateに失敗"},
    {"kDirectInputNoInterface", sjis::kDirectInputNoInterface, "CDirectInput::CDirectInputでDirectInputInterfaceが得られない"},
    {"kDirectInputInitializeFailed", sjis::kDirectInputInitializeFailed, "CDirectInput::CKeyInputでDirectInputの初期化に失敗"},
    {"kKeyInputCreateDeviceFailed", sjis::kKeyInputCreateDeviceFailed, "CKeyInput::CKeyInputでDirectInputの初期化CreateDeviceに失敗"},
    {"kKeyInputSetDataFormatFailed", sjis::kKeyInputSetDataFormatFailed, "CKeyInput::CKeyInputでDirectInputの初期化SetDataFormatに失敗"},
    {"kKeyInputSetCooperativeLevelFailed", sjis::kKeyInputSetCooperativeLevelFailed, "CKeyInput::CKeyInputでDirectInputの初期化SetCooperativeLevelに失敗"},
};

// Each row gets its own EXPECT rather than an ASSERT, so one wrong constant does not hide problems
// in the rows after it.
TEST(SjisMessages, EveryEntryConvertsToItsUtf8Spelling) {
    for (const MessageRow& row : kRows) {
        // Placeholders such as %s, %d and %x in the constants are compared as plain bytes; nothing
        // in this test formats them.
        EXPECT_EQ(Cp932ToUtf8(row.sjisBytes), row.utf8) << row.name;
    }
}

// If a lone lead byte were accepted, a constant cut short by one byte could still convert and
// pass. Here the 0x82 has no trail byte, iconv reports an incomplete sequence, and the failure
// marker comes back.
TEST(SjisMessages, ConverterRejectsBytesThatAreNotCp932) {
    // Guards the table test itself: a truncated double-byte character must
    // not convert to anything that could match.
    EXPECT_EQ(Cp932ToUtf8("\x82"), "<conversion failed>");
}

}  // namespace
