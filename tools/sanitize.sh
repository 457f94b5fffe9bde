#!/usr/bin/env bash
# Builds test programs with sanitizers and runs them under a virtual X server. Not part of the CI
# test command: run it by hand after changing code that reads outside data or hands data between
# threads, and before a release.
#
#   tools/sanitize.sh              build and run every program listed below
#   tools/sanitize.sh Name ...     only the named programs (from either list)
#
# Each sanitizer has its own build folder (build-asan, build-tsan), configured on first use and
# reused after. Suppressions in tools/sanitize/ name third-party libraries only; a report from
# our own code is a fault to mend, never to suppress. Exits non-zero when a program fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# Test programs (CMake targets) run under AddressSanitizer and UndefinedBehaviorSanitizer.
asan_programs=(
    KVXAudioProcessorStateFuzzTest
    KVXStateReaderTest
    # Drawing foundation: canvas and text adapters, hand-over types, colours, GPU objects.
    SkCanvasTest
    SkPathTest
    SkFontTest
    SkShaperTest
    ParagraphTest
    QNTDataMoverTest
    KVXAnimationTest
    KVXColorPaletteTest
    KVXLookAndFeelTest
    KVXGPUContextTest
    KVDrawingListTest
    KVDrawingJSONTest
    KVXInstalledFilesTest
    KVXFontTest
    KVXShapedTextTest
    KVXTextLineTest
    KVXSkiaComponentTest
    KVXSkiaJuceComponentTest
    KVXLayerCompositingTest
    KVXWindowCompositorTest
    PaintToRasterTest
    # Widgets: a viewport's content outliving it.
    KVXViewportTest
    # Widgets: the focus ring painted while its owner rewrites the record, the modal viewer's
    # dimming painted while it changes.
    KVXFocusRingTest
    KVXModalViewerTest
    # Processor boundaries: rates it cannot run, exceptions from lower layers, oversized blocks.
    KVXAudioProcessorBoundaryTest
    # Meter delivery: callbacks and items of replaced displays, rings sized from the limiter.
    KVXMeterDeliveryTest
    registerQNT0007MetersTest
    # Window menus: a menu completing after its window closed.
    KVXEditorMenuDriverTest
    # The product display rebuilt under load while audio pushes and the readout is clicked.
    QNT0007DisplayThreadsTest
    # The window opened and closed while a host renders, two at once, a late first frame.
    KVXAudioProcessorEditorLifecycleTest
    # What the build's JUCE patches free at each window and OpenGL attach.
    JuceOpenGLAttachTest
    # The built VST3's window in JUCE's hosting: opened and closed, two instances, typing.
    KVXAudioProcessorVST3WindowTest
    # The built VST3 in JUCE's hosting: damaged project states, blocks longer than prepared.
    KVXAudioProcessorVST3StateFuzzTest
    KVXAudioProcessorVST3Test
    # The built LV2 in lilv's hosting; every parameter and host bypass moved at random.
    KVXAudioProcessorLV2Test
    KVXAutomationStormTest
    # The window driven as a user does: pointer and keys, preferences chosen while it is open,
    # the drawing mode chosen as it opens.
    KVXEditorMouseTest
    KVXEditorPreferencesTest
    KVXEditorDrawingModeTest
    # The HUD panel and the value push's rules, under a test description.
    KVXEditorHUDTest
    # Hostile machines: a display without GLX, preference files that are large, broken, out of
    # range or left half-written by killed writers.
    KVXAudioProcessorEditorNoGLXTest
    KVXGLDriverPreloadTest
    QNTPreferenceFilesTest
    KVXPrefsEntryTest
    KVXUserPrefsTest
)

# Test programs run under ThreadSanitizer. The small JUCE-free programs of tests/tsan already run
# with it in the normal test command; list here the programs that need the whole tree.
tsan_programs=(
    # A scroll bar painted on the drawing thread while the message thread changes it.
    KVXScrollBarPaintThreadsTest
    # The product display rebuilt under load while audio pushes and the readout is clicked.
    QNT0007DisplayThreadsTest
    # The window's display: audio, the window's frames, clicks, keys and drops on their threads.
    KVXEditorMetersTest
    # The window's render thread against its timer, teardown and the host's audio thread.
    KVXAudioProcessorEditorLifecycleTest
    # The same through the built VST3, whose own copy of JUCE runs its render thread.
    KVXAudioProcessorVST3WindowTest
)

jobs=${CORVANE_SANITIZE_JOBS:-4}
supp_dir=$PWD/tools/sanitize

if [ $# -gt 0 ]; then
    wanted=" $* "
    pick () { local p; for p in "$@"; do [[ $wanted == *" $p "* ]] && printf '%s\n' "$p"; done; return 0; }
    mapfile -t asan_programs < <(pick "${asan_programs[@]}")
    mapfile -t tsan_programs < <(pick "${tsan_programs[@]}")

    for name in "$@"; do
        [[ " ${asan_programs[*]} ${tsan_programs[*]} " == *" $name "* ]] || { echo "sanitize.sh: $name is in neither list" >&2; exit 2; }
    done
fi

launcher=()
if command -v ccache > /dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# configure <folder> <sanitizer flags>
configure () {
    local flags="$2 -fno-omit-frame-pointer"
    cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="$2" -DCMAKE_SHARED_LINKER_FLAGS="$2" -DCMAKE_MODULE_LINKER_FLAGS="$2" > /dev/null
}

failed=()

# Mesa unloads its driver when the last context goes: the memory the driver still holds through its
# own globals then looks leaked, with stacks in an unknown module no suppression can name. Loading
# the driver up front keeps it mapped, so its globals stay roots (the runtime must still come first).
asan_preload=()
dri=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
if [ -e "$dri" ]; then
    asan_preload=("LD_PRELOAD=$(gcc -print-file-name=libasan.so) $dri")
fi

# run <folder> <program> <environment of the program...>
run () {
    local dir=$1 program=$2
    shift 2
    echo "== $program ($dir)"
    if ! env LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" env "$@" "$dir/tests/$program"; then
        failed+=("$program ($dir)")
    fi
}

if [ ${#asan_programs[@]} -gt 0 ]; then
    configure build-asan "-fsanitize=address,undefined"
    cmake --build build-asan -j "$jobs" --target "${asan_programs[@]}"

    for program in "${asan_programs[@]}"; do
        run build-asan "$program" \
            ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1" \
            LSAN_OPTIONS="suppressions=$supp_dir/lsan.supp:print_suppressions=0" \
            UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp_dir/ubsan.supp" \
            "${asan_preload[@]}"
    done
fi

if [ ${#tsan_programs[@]} -gt 0 ]; then
    configure build-tsan "-fsanitize=thread"
    cmake --build build-tsan -j "$jobs" --target "${tsan_programs[@]}"

    for program in "${tsan_programs[@]}"; do
        run build-tsan "$program" TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp_dir/tsan.supp"
    done
fi

if [ ${#failed[@]} -gt 0 ]; then
    printf 'sanitize.sh: failed: %s\n' "${failed[@]}" >&2
    exit 1
fi

echo "sanitize.sh: all programs passed"
