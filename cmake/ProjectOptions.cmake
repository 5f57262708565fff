# SPDX-License-Identifier: MIT
# Strict warnings for the project's own targets only.
function(tessaro_target_options target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
        -Wsuggest-override -Wold-style-cast)
    if(TESSARO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

if(TESSARO_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined)
    # How the tests run under the sanitizers: the first fault ends the test with its stack, and a
    # leak at the end fails it. The toolkit needs no suppressions (Qt 6.4 on the offscreen
    # platform frees or keeps reachable all it allocates).
    set(TESSARO_ASAN_OPTIONS
        "halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1")
    set(TESSARO_UBSAN_OPTIONS "halt_on_error=1:print_stacktrace=1")
endif()

# The threads that share data (the log indexer and the viewer, the collector of launched
# programs and the launcher) under ThreadSanitizer: the first race ends the test with both stacks.
if(TESSARO_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
    set(TESSARO_TSAN_OPTIONS "halt_on_error=1:second_deadlock_stack=1")
endif()

# Coverage for libFuzzer in every library the fuzz targets link, under the same sanitizers.
if(TESSARO_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined)
endif()
