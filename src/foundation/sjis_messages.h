#pragma once

// Every Shift-JIS (CP932) text of the SDK that a caller can observe: exception
// messages and debug-log lines. They are kept as byte strings so the source
// stays UTF-8 while the bytes are exactly those the SDK hands out; the UTF-8
// spelling of each stands in the comment above it and in the table of
// tests/foundation/sjis_messages_test.cpp, which converts every entry with
// iconv and compares. To add texts: append a block of your own at the end of
// this file (its own `namespace tobikumoGameSDK3rd::sjis { ... }` with a
// heading comment) and a row per text to that table.
//
// A hex escape swallows every hex digit that follows it, so an ASCII letter
// a-f / digit right after an escape starts a new string literal ("\x83" "A").
// --- template library exceptions ---
namespace tobikumoGameSDK3rd::sjis {

// 配列範囲外へのメモリへのアクセス
inline constexpr char kIndexOutOfBounds[] =
    "\x94z\x97\xF1\x94\xCD\x88\xCD\x8AO\x82\xD6\x82\xCC\x83\x81\x83\x82\x83\x8A\x82\xD6\x82\xCC\x83"
    "A\x83N\x83Z\x83X";
// Null pointerからのアクセス
inline constexpr char kNullPointer[] = "Null pointer\x82\xA9\x82\xE7\x82\xCC\x83" "A\x83N\x83Z\x83X";
// InterruptedException例外が発生
inline constexpr char kInterrupted[] = "InterruptedException\x97\xE1\x8AO\x82\xAA\x94\xAD\x90\xB6";
// CIllegalMonitorStateException例外が発生
inline constexpr char kIllegalMonitorState[] =
    "CIllegalMonitorStateException\x97\xE1\x8AO\x82\xAA\x94\xAD\x90\xB6";
// 実行時例外（範囲外の数値が指定されている)  (full-width opening, ASCII closing parenthesis)
inline constexpr char kRuntimeDefault[] =
    "\x8E\xC0\x8Ds\x8E\x9E\x97\xE1\x8AO\x81i\x94\xCD\x88\xCD\x8AO\x82\xCC\x90\x94\x92l\x82\xAA\x8Ew"
    "\x92\xE8\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xE9)";
// 所有権が無いのに解体オブジェクトが指定されている
inline constexpr char kDestroyerWithoutOwnership[] =
    "\x8F\x8A\x97L\x8C\xA0\x82\xAA\x96\xB3\x82\xA2\x82\xCC\x82\xC9\x89\xF0\x91\xCC\x83I\x83u\x83W\x83"
    "F\x83N\x83g\x82\xAA\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xE9";
// メンバ関数へのfunction_callbackに対してbindを行なった
inline constexpr char kBindOnNonMemberCallback[] =
    "\x83\x81\x83\x93\x83o\x8A\xD6\x90\x94\x82\xD6\x82\xCC" "function_callback\x82\xC9\x91\xCE\x82\xB5\x82\xC4"
    "bind\x82\xF0\x8Ds\x82\xC8\x82\xC1\x82\xBD";

}  // namespace tobikumoGameSDK3rd::sjis

// --- surface descriptor ---
namespace tobikumoGameSDK3rd::sjis {

// ２重Lock(CSurfaceInfo::Lock)
inline constexpr char kSurfaceDoubleLock[] = "\x82Q\x8F" "dLock(CSurfaceInfo::Lock)";
// ２重UnlockCSurfaceInfo::Unlock  (no parenthesis)
inline constexpr char kSurfaceDoubleUnlock[] = "\x82Q\x8F" "dUnlockCSurfaceInfo::Unlock";

}  // namespace tobikumoGameSDK3rd::sjis

// --- critical sections ---
namespace tobikumoGameSDK3rd::sjis {

// CCriticalSectionをEnterしていないのにLeaveしている
inline constexpr char kLeaveWithoutEnter[] =
    "CCriticalSection\x82\xF0" "Enter\x82\xB5\x82\xC4\x82\xA2\x82\xC8\x82\xA2\x82\xCC\x82\xC9Leave\x82\xB5\x82\xC4"
    "\x82\xA2\x82\xE9";
// CCriticalSectionをEnterした回数だけLeaveしないまま終了している
inline constexpr char kDestroyedWhileEntered[] =
    "CCriticalSection\x82\xF0" "Enter\x82\xB5\x82\xBD\x89\xF1\x90\x94\x82\xBE\x82\xAFLeave\x82\xB5\x82\xC8\x82\xA2"
    "\x82\xDC\x82\xDC\x8FI\x97\xB9\x82\xB5\x82\xC4\x82\xA2\x82\xE9";

}  // namespace tobikumoGameSDK3rd::sjis

// --- application framework ---
namespace tobikumoGameSDK3rd::sjis {

// CoInitializeに失敗...
inline constexpr char kCoInitializeFailed[] = "CoInitialize\x82\xC9\x8E\xB8\x94s...";
// CAppManager::Addするのに空きが無い
inline constexpr char kAppManagerAddNoRoom[] = "CAppManager::Add\x82\xB7\x82\xE9\x82\xCC\x82\xC9\x8B\xF3\x82\xAB\x82\xAA\x96\xB3\x82\xA2";
// CWindow::CreateでRegisterClassEx失敗
inline constexpr char kWindowRegisterClassFailed[] = "CWindow::Create\x82\xC5RegisterClassEx\x8E\xB8\x94s";
// CWindow::CreateでCreateWindowに失敗。
inline constexpr char kWindowCreateFailed[] = "CWindow::Create\x82\xC5" "CreateWindow\x82\xC9\x8E\xB8\x94s\x81" "B";
// あぷりちゃん
inline constexpr char kDefaultCaption[] = "\x82\xA0\x82\xD5\x82\xE8\x82\xBF\x82\xE1\x82\xF1";

}  // namespace tobikumoGameSDK3rd::sjis

// --- plug-in loader and class factory ---
namespace tobikumoGameSDK3rd::sjis {

// CDllPlugInLoader::Load "%s"のロードに失敗  (a format: the path goes in %s)
inline constexpr char kDllPlugInLoadFailed[] =
    "CDllPlugInLoader::Load \"%s\"\x82\xCC\x83\x8D\x81[\x83h\x82\xC9\x8E\xB8\x94s";
// CObjectCreater::ReleasePlugIn 登録されていないPlugInの削除
inline constexpr char kReleaseUnregisteredPlugIn[] =
    "CObjectCreater::ReleasePlugIn \x93o\x98^\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xC8\x82\xA2PlugIn\x82\xCC\x8D\xED"
    "\x8F\x9C";

}  // namespace tobikumoGameSDK3rd::sjis

// --- drawing core: planes, screen, surface formats ---
namespace tobikumoGameSDK3rd::sjis {

// CDirectDrawSurfaceManager::GetSurfaceTypeでGetSurfaceDescに失敗
inline constexpr char kSurfaceManagerGetSurfaceDescFailed[] =
    "CDirectDrawSurfaceManager::GetSurfaceType\x82\xC5GetSurfaceDesc\x82\xC9\x8E\xB8\x94s";
// CDirectDrawSurfaceManager::16bppの不明ピクセルフォーマット検出
inline constexpr char kSurfaceManagerUnknown16[] =
    "CDirectDrawSurfaceManager::16bpp\x82\xCC\x95s\x96\xBE\x83s\x83N\x83Z\x83\x8B\x83t\x83H\x81"
    "[\x83}\x83"
    "b\x83g\x8C\x9F\x8Fo";
// CDirectDrawSurfaceManager::24bppの不明ピクセルフォーマット検出
inline constexpr char kSurfaceManagerUnknown24[] =
    "CDirectDrawSurfaceManager::24bpp\x82\xCC\x95s\x96\xBE\x83s\x83N\x83Z\x83\x8B\x83t\x83H\x81"
    "[\x83}\x83"
    "b\x83g\x8C\x9F\x8Fo";
// CDirectDrawSurfaceManager::32bppの不明ピクセルフォーマット検出
inline constexpr char kSurfaceManagerUnknown32[] =
    "CDirectDrawSurfaceManager::32bpp\x82\xCC\x95s\x96\xBE\x83s\x83N\x83Z\x83\x8B\x83t\x83H\x81"
    "[\x83}\x83"
    "b\x83g\x8C\x9F\x8Fo";
// BMask=0x%x BMask=0x%x BMask=0x%x
inline constexpr char kSurfaceManagerMasks[] = "BMask=0x%x BMask=0x%x BMask=0x%x";
// CDirectDrawSurfaceManager::bpp不明のピクセルフォーマット検出
inline constexpr char kSurfaceManagerUnknownBpp[] =
    "CDirectDrawSurfaceManager::bpp\x95s\x96\xBE\x82\xCC\x83s\x83N\x83Z\x83\x8B\x83t\x83H\x81[\x83"
    "}\x83"
    "b\x83g\x8C\x9F\x8Fo";
// nBpp=%d BMask=0x%x BMask=0x%x BMask=0x%x
inline constexpr char kSurfaceManagerBppMasks[] = "nBpp=%d BMask=0x%x BMask=0x%x BMask=0x%x";
// CFastPlane::InnerCreateSurfaceのCreateSurfaceに失敗
inline constexpr char kFastPlaneCreateSurfaceFailed[] =
    "CFastPlane::InnerCreateSurface\x82\xCC"
    "CreateSurface\x82\xC9\x8E\xB8\x94s";
// CFastPlane::CreatePrimaryに失敗
inline constexpr char kFastPlaneCreatePrimaryFailed[] = "CFastPlane::CreatePrimary\x82\xC9\x8E\xB8\x94s";
// CFastPlane::CreateSecondaryに失敗
inline constexpr char kFastPlaneCreateSecondaryFailed[] = "CFastPlane::CreateSecondary\x82\xC9\x8E\xB8\x94s";
// CFastPlane::Releaseで不明サーフェースのリリース
inline constexpr char kFastPlaneReleaseUnknown[] =
    "CFastPlane::Release\x82\xC5\x95s\x96\xBE\x83T\x81[\x83t\x83"
    "F\x81[\x83X\x82\xCC\x83\x8A\x83\x8A\x81[\x83X";
// CFastPlane::EndPaintが呼び出されていないのにBeginPaintが呼び出された
inline constexpr char kFastPlaneBeginPaintTwice[] =
    "CFastPlane::EndPaint\x82\xAA\x8C\xC4\x82\xD1\x8Fo\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xC8\x82"
    "\xA2\x82\xCC\x82\xC9"
    "BeginPaint\x82\xAA\x8C\xC4\x82\xD1\x8Fo\x82\xB3\x82\xEA\x82\xBD";
// CFastPlane::BeginPaintが呼び出されていないのにEndPaintが呼び出された
inline constexpr char kFastPlaneEndPaintWithoutBegin[] =
    "CFastPlane::BeginPaint\x82\xAA\x8C\xC4\x82\xD1\x8Fo\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xC8"
    "\x82\xA2\x82\xCC\x82\xC9"
    "EndPaint\x82\xAA\x8C\xC4\x82\xD1\x8Fo\x82\xB3\x82\xEA\x82\xBD";
// CFastDraw::BeginChangeDisplayでSetCooperativeLevelに失敗..
inline constexpr char kFastDrawBeginCooperativeFailed[] =
    "CFastDraw::BeginChangeDisplay\x82\xC5SetCooperativeLevel\x82\xC9\x8E\xB8\x94s..";
// CFastDraw::BeginChangeDisplayでRestoreDisplayModeに失敗..
inline constexpr char kFastDrawBeginRestoreModeFailed[] =
    "CFastDraw::BeginChangeDisplay\x82\xC5RestoreDisplayMode\x82\xC9\x8E\xB8\x94s..";
// CFastDraw::TestDisplayModeのSetCooperativeLevelにDDSC_EXCLUSIVEで失敗
inline constexpr char kFastDrawExclusiveFailed[] =
    "CFastDraw::TestDisplayMode\x82\xCCSetCooperativeLevel\x82\xC9"
    "DDSC_EXCLUSIVE\x82\xC5\x8E\xB8\x94s";
// CFastDraw::TestDisplayModeのSetDisplayModeに失敗
inline constexpr char kFastDrawSetDisplayModeFailed[] =
    "CFastDraw::TestDisplayMode\x82\xCCSetDisplayMode\x82\xC9\x8E\xB8\x94s";
// CFastDraw::TestDisplayModeのSetCooperativeLevelにDDSC_NORMALで失敗
inline constexpr char kFastDrawNormalFailed[] =
    "CFastDraw::TestDisplayMode\x82\xCCSetCooperativeLevel\x82\xC9"
    "DDSC_NORMAL\x82\xC5\x8E\xB8\x94s";
// CFastDraw::TestDisplayModeでCreatePrimaryに失敗
inline constexpr char kFastDrawCreatePrimaryFailed[] =
    "CFastDraw::TestDisplayMode\x82\xC5"
    "CreatePrimary\x82\xC9\x8E\xB8\x94s";
// CFastDraw::TestDisplayModeでClipに失敗
inline constexpr char kFastDrawClipFailed[] = "CFastDraw::TestDisplayMode\x82\xC5"
    "Clip\x82\xC9\x8E\xB8\x94s";
// CFastDraw::TestDisplayModeでCreateSecondaryに失敗
inline constexpr char kFastDrawCreateSecondaryFailed[] =
    "CFastDraw::TestDisplayMode\x82\xC5"
    "CreateSecondary\x82\xC9\x8E\xB8\x94s";
// CFastDraw::BeginChangeDisplay～EndChangeDisplayに失敗
inline constexpr char kFastDrawChangeDisplayFailed[] =
    "CFastDraw::BeginChangeDisplay\x81`EndChangeDisplay\x82\xC9\x8E\xB8\x94s";
// CDirectDraw::CDirectDrawでEmulationOnlyに出来なかった
inline constexpr char kDirectDrawEmulationRefused[] =
    "CDirectDraw::CDirectDraw\x82\xC5"
    "EmulationOnly\x82\xC9\x8Fo\x97\x88\x82\xC8\x82\xA9\x82\xC1\x82\xBD";
// CDirectDraw::CDirectDrawでHAL初期化に失敗
inline constexpr char kDirectDrawHalFailed[] =
    "CDirectDraw::CDirectDraw\x82\xC5HAL\x8F\x89\x8A\xFA\x89\xBB\x82\xC9\x8E\xB8\x94s";
// CDirectDrawClipper::ClipでClipper構築失敗
inline constexpr char kClipperCreateFailed[] =
    "CDirectDrawClipper::Clip\x82\xC5"
    "Clipper\x8D\\\x92z\x8E\xB8\x94s";
// CDirectDrawClipper::ClipでhWNDをセットできない
inline constexpr char kClipperSetHWndFailed[] =
    "CDirectDrawClipper::Clip\x82\xC5hWND\x82\xF0\x83Z\x83"
    "b\x83g\x82\xC5\x82\xAB\x82\xC8\x82\xA2";
// CDirectDrawClipper::ClipでSetClipperに失敗
inline constexpr char kClipperSetClipperFailed[] =
    "CDirectDrawClipper::Clip\x82\xC5SetClipper\x82\xC9\x8E\xB8\x94s";
// CPlane::CreateInstanceでfactoryがNULL
inline constexpr char kPlaneFactoryNull[] = "CPlane::CreateInstance\x82\xC5"
    "factory\x82\xAANULL";

}  // namespace tobikumoGameSDK3rd::sjis

// --- sound ---
namespace tobikumoGameSDK3rd::sjis {

// CWaveStream::Load %sのファイル読み込み時のエラー
inline constexpr char kWaveStreamLoadFailed[] = "CWaveStream::Load %s\x82\xCC\x83t\x83@\x83" "C\x83\x8B\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\x9E\x82\xCC\x83G\x83\x89\x81[";
// CWaveStream::Initialize mmioOpenに失敗
inline constexpr char kWaveStreamMmioOpenFailed[] = "CWaveStream::Initialize mmioOpen\x82\xC9\x8E\xB8\x94s";
// CWaveStream::Initialize Waveファイルでない
inline constexpr char kWaveStreamNotWave[] = "CWaveStream::Initialize Wave\x83t\x83@\x83" "C\x83\x8B\x82\xC5\x82\xC8\x82\xA2";
// CWaveStream::Initialize fmtチャンクが指定できない
inline constexpr char kWaveStreamNoFmt[] = "CWaveStream::Initialize fmt\x83`\x83\x83\x83\x93\x83N\x82\xAA\x8Ew\x92\xE8\x82\xC5\x82\xAB\x82\xC8\x82\xA2";
// CWaveStream::Initialize WAVE_FORMAT_PCMじゃない
inline constexpr char kWaveStreamNotPcm[] = "CWaveStream::Initialize WAVE_FORMAT_PCM\x82\xB6\x82\xE1\x82\xC8\x82\xA2";
// CWaveStream::Initialize データチャンクに行けない
inline constexpr char kWaveStreamNoData[] = "CWaveStream::Initialize \x83" "f\x81[\x83^\x83`\x83\x83\x83\x93\x83N\x82\xC9\x8Ds\x82\xAF\x82\xC8\x82\xA2";
// CDirectSound::CDirectSound() objectの作成に失敗
inline constexpr char kDirectSoundCreateFailed[] = "CDirectSound::CDirectSound() object\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94s";
// CDirectSound::CDirectSound() Initializeに失敗
inline constexpr char kDirectSoundInitializeFailed[] = "CDirectSound::CDirectSound() Initialize\x82\xC9\x8E\xB8\x94s";
// CDirectSound::CDirectSound() SetCooperativeLevelの失敗
inline constexpr char kDirectSoundCooperativeFailed[] = "CDirectSound::CDirectSound() SetCooperativeLevel\x82\xCC\x8E\xB8\x94s";
// CDirectSound::SetCooperativeLevel(%d) DirectSoundの初期化に失敗している
inline constexpr char kDirectSoundLevelNotReady[] = "CDirectSound::SetCooperativeLevel(%d) DirectSound\x82\xCC\x8F\x89\x8A\xFA\x89\xBB\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xC4\x82\xA2\x82\xE9";
// CDirectSound::SetCooperativeLevel(%d) SetCooperativeLevelの失敗
inline constexpr char kDirectSoundLevelFailed[] = "CDirectSound::SetCooperativeLevel(%d) SetCooperativeLevel\x82\xCC\x8E\xB8\x94s";
// 引数がNULLなのでCWaveOutputDirectSoundのコンストラクトが出来ません
inline constexpr char kWaveOutputNullDevice[] = "\x88\xF8\x90\x94\x82\xAANULL\x82\xC8\x82\xCC\x82\xC5" "CWaveOutputDirectSound\x82\xCC\x83R\x83\x93\x83X\x83g\x83\x89\x83N\x83g\x82\xAA\x8Fo\x97\x88\x82\xDC\x82\xB9\x82\xF1";
// CWaveStaticSound::GetVolumeに失敗
inline constexpr char kStaticSoundGetVolumeFailed[] = "CWaveStaticSound::GetVolume\x82\xC9\x8E\xB8\x94s";
// CWaveStaticSound::Load サウンドバッファの作成に失敗！
inline constexpr char kStaticSoundCreateFailed[] = "CWaveStaticSound::Load \x83T\x83" "E\x83\x93\x83h\x83o\x83" "b\x83t\x83@\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94s\x81I";
// CWaveStaticSound::Load GetBuffer()->Lock()に失敗！
inline constexpr char kStaticSoundLockFailed[] = "CWaveStaticSound::Load GetBuffer()->Lock()\x82\xC9\x8E\xB8\x94s\x81I";
// CWaveStaticSound::Load stream->Read()に失敗！
inline constexpr char kStaticSoundReadFailed[] = "CWaveStaticSound::Load stream->Read()\x82\xC9\x8E\xB8\x94s\x81I";
// CWaveStaticSound::Load GetBuffer()->Unlock()に失敗！
inline constexpr char kStaticSoundUnlockFailed[] = "CWaveStaticSound::Load GetBuffer()->Unlock()\x82\xC9\x8E\xB8\x94s\x81I";
// CWaveStaticSound::Play GetBuffer()->Play()に失敗！
inline constexpr char kStaticSoundPlayFailed[] = "CWaveStaticSound::Play GetBuffer()->Play()\x82\xC9\x8E\xB8\x94s\x81I";
// CWaveStreamSound::InitBuffer GetBuffer()->Play()に失敗！
inline constexpr char kStreamSoundPlayFailed[] = "CWaveStreamSound::InitBuffer GetBuffer()->Play()\x82\xC9\x8E\xB8\x94s\x81I";
// CWaveStreamSound::InitBuffer CreateThread()に失敗！
inline constexpr char kStreamSoundThreadFailed[] = "CWaveStreamSound::InitBuffer CreateThread()\x82\xC9\x8E\xB8\x94s\x81I";
// CWaveStreamSound::InitBuffer ファイルが読み込めてない
inline constexpr char kStreamSoundNotLoaded[] = "CWaveStreamSound::InitBuffer \x83t\x83@\x83" "C\x83\x8B\x82\xAA\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82\xC4\x82\xC8\x82\xA2";
// CWaveStreamSound::InitBuffer GetStream()->GetFormat()==NULL
inline constexpr char kStreamSoundNoFormat[] = "CWaveStreamSound::InitBuffer GetStream()->GetFormat()==NULL";
// CWaveStreamSound::InitBuffer サウンドバッファの作成に失敗！
inline constexpr char kStreamSoundCreateFailed[] = "CWaveStreamSound::InitBuffer \x83T\x83" "E\x83\x93\x83h\x83o\x83" "b\x83t\x83@\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94s\x81I";
// CWaveStreamSound::InitBuffer GetBuffer()->Lock()に失敗！
inline constexpr char kStreamSoundInitLockFailed[] = "CWaveStreamSound::InitBuffer GetBuffer()->Lock()\x82\xC9\x8E\xB8\x94s\x81I";
// CWaveStreamSound::InitBuffer GetStream()->Read()に失敗！
inline constexpr char kStreamSoundInitReadFailed[] = "CWaveStreamSound::InitBuffer GetStream()->Read()\x82\xC9\x8E\xB8\x94s\x81I";
// CWaveStreamSound::InitBuffer GetBuffer()->Unlock()に失敗！
inline constexpr char kStreamSoundInitUnlockFailed[] = "CWaveStreamSound::InitBuffer GetBuffer()->Unlock()\x82\xC9\x8E\xB8\x94s\x81I";
// CWaveStreamSound::ThreadProc GetBuffer()->Lock()に失敗！
inline constexpr char kStreamSoundEndLockFailed[] = "CWaveStreamSound::ThreadProc GetBuffer()->Lock()\x82\xC9\x8E\xB8\x94s\x81I";
// CWaveStreamSound::ThreadProc GetBuffer()->Unlock()に失敗！
inline constexpr char kStreamSoundEndUnlockFailed[] = "CWaveStreamSound::ThreadProc GetBuffer()->Unlock()\x82\xC9\x8E\xB8\x94s\x81I";
// CWaveStreamSound::GetNextSoundData GetStream()->Read()に失敗！
inline constexpr char kStreamSoundRefillReadFailed[] = "CWaveStreamSound::GetNextSoundData GetStream()->Read()\x82\xC9\x8E\xB8\x94s\x81I";
// CWaveStreamSound::GetNextSoundData GetBuffer()->Lock()に失敗！
inline constexpr char kStreamSoundRefillLockFailed[] = "CWaveStreamSound::GetNextSoundData GetBuffer()->Lock()\x82\xC9\x8E\xB8\x94s\x81I";
// CWaveStreamSound::GetNextSoundData GetBuffer()->Unlock()に失敗！
inline constexpr char kStreamSoundRefillUnlockFailed[] = "CWaveStreamSound::GetNextSoundData GetBuffer()->Unlock()\x82\xC9\x8E\xB8\x94s\x81I";
// sound-factoryが設定されていない
inline constexpr char kSoundFactoryMissing[] = "sound-factory\x82\xAA\x90\xDD\x92\xE8\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xC8\x82\xA2";

}  // namespace tobikumoGameSDK3rd::sjis

// --- compressed audio and MIDI ---
namespace tobikumoGameSDK3rd::sjis {

// CACMStream::Open ファイル読み込みに失敗(ret=%d) - %s
inline constexpr char kAcmOpenReadFailed[] = "CACMStream::Open \x83t\x83@\x83" "C\x83\x8B\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s(ret=%d) - %s";
// CACMStream::Open オープンに失敗(ret=%d) - %s
inline constexpr char kAcmOpenFailed[] = "CACMStream::Open \x83I\x81[\x83v\x83\x93\x82\xC9\x8E\xB8\x94s(ret=%d) - %s";
// CACMStream::Open acmFormatSuggest()に失敗
inline constexpr char kAcmSuggestFailed[] = "CACMStream::Open acmFormatSuggest()\x82\xC9\x8E\xB8\x94s";
// CACMStream::Open acmStreamOpen()に失敗
inline constexpr char kAcmStreamOpenFailed[] = "CACMStream::Open acmStreamOpen()\x82\xC9\x8E\xB8\x94s";
// CACMStream::Open acmStreamSize()に失敗
inline constexpr char kAcmStreamSizeFailed[] = "CACMStream::Open acmStreamSize()\x82\xC9\x8E\xB8\x94s";
// CACMStream::InitializeNormal mmioOpenに失敗
inline constexpr char kAcmMmioOpenFailed[] = "CACMStream::InitializeNormal mmioOpen\x82\xC9\x8E\xB8\x94s";
// CACMStream::InitializeNormal Waveファイルでない
inline constexpr char kAcmNotWave[] = "CACMStream::InitializeNormal Wave\x83t\x83@\x83" "C\x83\x8B\x82\xC5\x82\xC8\x82\xA2";
// CACMStream::InitializeNormal fmtチャンクが指定できない
inline constexpr char kAcmNoFmt[] = "CACMStream::InitializeNormal fmt\x83`\x83\x83\x83\x93\x83N\x82\xAA\x8Ew\x92\xE8\x82\xC5\x82\xAB\x82\xC8\x82\xA2";
// CACMStream::InitializeNormal ACMを使うまでもない
inline constexpr char kAcmPcmNotNeeded[] = "CACMStream::InitializeNormal ACM\x82\xF0\x8Eg\x82\xA4\x82\xDC\x82\xC5\x82\xE0\x82\xC8\x82\xA2";
// CACMStream::InitializeNormal データチャンクに行けない
inline constexpr char kAcmNoData[] = "CACMStream::InitializeNormal \x83" "f\x81[\x83^\x83`\x83\x83\x83\x93\x83N\x82\xC9\x8Ds\x82\xAF\x82\xC8\x82\xA2";
// CACMStream::InitializeNormal nAvgBytesPerSecが0
inline constexpr char kAcmNoByteRate[] = "CACMStream::InitializeNormal nAvgBytesPerSec\x82\xAA" "0";
// CACMStream::InitializeMP3 ファイルサイズが異常(dwFileSize=%d)
inline constexpr char kMp3FileSizeBad[] = "CACMStream::InitializeMP3 \x83t\x83@\x83" "C\x83\x8B\x83T\x83" "C\x83Y\x82\xAA\x88\xD9\x8F\xED(dwFileSize=%d)";
// CACMStream::InitializeMP3 ID3ヘッダ長が異常(availSize=%d, dwID3Size=%d)
inline constexpr char kMp3Id3SizeBad[] = "CACMStream::InitializeMP3 ID3\x83w\x83" "b\x83_\x92\xB7\x82\xAA\x88\xD9\x8F\xED(availSize=%d, dwID3Size=%d)";
// CACMStream::InitializeMP3 MP3チェックphase1に失敗(src[0]=0x%X)
inline constexpr char kMp3Phase1Failed[] = "CACMStream::InitializeMP3 MP3\x83`\x83" "F\x83" "b\x83Nphase1\x82\xC9\x8E\xB8\x94s(src[0]=0x%X)";
// CACMStream::InitializeMP3 MP3チェックphase2に失敗(src[1]=0x%X)
inline constexpr char kMp3Phase2Failed[] = "CACMStream::InitializeMP3 MP3\x83`\x83" "F\x83" "b\x83Nphase2\x82\xC9\x8E\xB8\x94s(src[1]=0x%X)";
// CACMStream::InitializeMP3 MP3が無効なレイヤ
inline constexpr char kMp3BadLayer[] = "CACMStream::InitializeMP3 MP3\x82\xAA\x96\xB3\x8C\xF8\x82\xC8\x83\x8C\x83" "C\x83\x84";
// CACMStream::InitializeMP3 ビットレートかサンプリング周波数が無効
inline constexpr char kMp3BadRate[] = "CACMStream::InitializeMP3 \x83r\x83" "b\x83g\x83\x8C\x81[\x83g\x82\xA9\x83T\x83\x93\x83v\x83\x8A\x83\x93\x83O\x8E\xFC\x94g\x90\x94\x82\xAA\x96\xB3\x8C\xF8";
// CACMStream::InitializeMP3 1フレームに満たない
inline constexpr char kMp3NoFrame[] = "CACMStream::InitializeMP3 1\x83t\x83\x8C\x81[\x83\x80\x82\xC9\x96\x9E\x82\xBD\x82\xC8\x82\xA2";
// CACMStream::SetCurrentPos acmStreamOpen()に失敗
inline constexpr char kAcmSeekReopenFailed[] = "CACMStream::SetCurrentPos acmStreamOpen()\x82\xC9\x8E\xB8\x94s";
// CACMStream::SetCurrentPos acmStreamSize()に失敗
inline constexpr char kAcmSeekSizeFailed[] = "CACMStream::SetCurrentPos acmStreamSize()\x82\xC9\x8E\xB8\x94s";
// CACMStream::Read acmStreamPrepareHeader()に失敗
inline constexpr char kAcmPrepareFailed[] = "CACMStream::Read acmStreamPrepareHeader()\x82\xC9\x8E\xB8\x94s";
// CACMStream::Read acmStreamConvert()に失敗
inline constexpr char kAcmConvertFailed[] = "CACMStream::Read acmStreamConvert()\x82\xC9\x8E\xB8\x94s";
// CMIDIOutputMCI::Openで読み込むファイルが無い %s
inline constexpr char kMidiMciNoFile[] = "CMIDIOutputMCI::Open\x82\xC5\x93\xC7\x82\xDD\x8D\x9E\x82\xDE\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x96\xB3\x82\xA2 %s";
// CMIDIOutputMCI::OpenでCreateTemporaryに失敗
inline constexpr char kMidiMciTemporaryFailed[] = "CMIDIOutputMCI::Open\x82\xC5" "CreateTemporary\x82\xC9\x8E\xB8\x94s";
// CMIDIOutput::MIDIデバイスがオープンできない。
inline constexpr char kMidiDeviceOpenFailed[] = "CMIDIOutput::MIDI\x83" "f\x83o\x83" "C\x83X\x82\xAA\x83I\x81[\x83v\x83\x93\x82\xC5\x82\xAB\x82\xC8\x82\xA2\x81" "B";
// CMIDIOutput::MIDIデバイスステータスが読み出せない。
inline constexpr char kMidiStatusFailed[] = "CMIDIOutput::MIDI\x83" "f\x83o\x83" "C\x83X\x83X\x83" "e\x81[\x83^\x83X\x82\xAA\x93\xC7\x82\xDD\x8Fo\x82\xB9\x82\xC8\x82\xA2\x81" "B";
// CMIDIOutput::MIDIデバイスが停止できない。
inline constexpr char kMidiStopFailed[] = "CMIDIOutput::MIDI\x83" "f\x83o\x83" "C\x83X\x82\xAA\x92\xE2\x8E~\x82\xC5\x82\xAB\x82\xC8\x82\xA2\x81" "B";
// Err SetCurrentPos
inline constexpr char kMidiSeekFailed[] = "Err SetCurrentPos";
// CMIDIOutputMCI::GetCurrentPosでMCI_STATUS(MCI_STATUS_POSITION)に失敗
inline constexpr char kMidiGetPosFailed[] = "CMIDIOutputMCI::GetCurrentPos\x82\xC5MCI_STATUS(MCI_STATUS_POSITION)\x82\xC9\x8E\xB8\x94s";
// CMIDIOutput::MIDIデバイスがクローズできない。
inline constexpr char kMidiCloseFailed[] = "CMIDIOutput::MIDI\x83" "f\x83o\x83" "C\x83X\x82\xAA\x83N\x83\x8D\x81[\x83Y\x82\xC5\x82\xAB\x82\xC8\x82\xA2\x81" "B";
// CMIDIOutputDM::Openで読み込むファイルが無い %s
inline constexpr char kMidiDmNoFile[] = "CMIDIOutputDM::Open\x82\xC5\x93\xC7\x82\xDD\x8D\x9E\x82\xDE\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x96\xB3\x82\xA2 %s";

}  // namespace tobikumoGameSDK3rd::sjis

// --- keyboard input ---
namespace tobikumoGameSDK3rd::sjis {

// CDirectInput::CDirectInputでLoadLibraryに失敗
inline constexpr char kDirectInputLoadLibraryFailed[] =
    "CDirectInput::CDirectInput\x82\xC5LoadLibrary\x82\xC9\x8E\xB8\x94s";
// CDirectInput::CDirectInputでGetProcに失敗
inline constexpr char kDirectInputGetProcFailed[] =
    "CDirectInput::CDirectInput\x82\xC5GetProc\x82\xC9\x8E\xB8\x94s";
// CDirectInput::CDirectInputでDirectInputCreateに失敗
inline constexpr char kDirectInputCreateFailed[] =
    "CDirectInput::CDirectInput\x82\xC5" "DirectInputCreate\x82\xC9\x8E\xB8\x94s";
// CDirectInput::CDirectInputでDirectInputInterfaceが得られない
inline constexpr char kDirectInputNoInterface[] =
    "CDirectInput::CDirectInput\x82\xC5" "DirectInputInterface\x82\xAA\x93\xBE\x82\xE7\x82\xEA\x82\xC8\x82\xA2";
// CDirectInput::CKeyInputでDirectInputの初期化に失敗
inline constexpr char kDirectInputInitializeFailed[] =
    "CDirectInput::CKeyInput\x82\xC5" "DirectInput\x82\xCC\x8F\x89\x8A\xFA\x89\xBB\x82\xC9\x8E\xB8\x94s";
// CKeyInput::CKeyInputでDirectInputの初期化CreateDeviceに失敗
inline constexpr char kKeyInputCreateDeviceFailed[] =
    "CKeyInput::CKeyInput\x82\xC5" "DirectInput\x82\xCC\x8F\x89\x8A\xFA\x89\xBB" "CreateDevice\x82\xC9\x8E\xB8\x94s";
// CKeyInput::CKeyInputでDirectInputの初期化SetDataFormatに失敗
inline constexpr char kKeyInputSetDataFormatFailed[] =
    "CKeyInput::CKeyInput\x82\xC5" "DirectInput\x82\xCC\x8F\x89\x8A\xFA\x89\xBBSetDataFormat\x82\xC9\x8E\xB8\x94s";
// CKeyInput::CKeyInputでDirectInputの初期化SetCooperativeLevelに失敗
inline constexpr char kKeyInputSetCooperativeLevelFailed[] =
    "CKeyInput::CKeyInput\x82\xC5" "DirectInput\x82\xCC\x8F\x89\x8A\xFA\x89\xBBSetCooperativeLevel\x82\xC9\x8E\xB8\x94s";

}  // namespace tobikumoGameSDK3rd::sjis
