if(FUSELING_SANITIZE AND FUSELING_TSAN)
    message(FATAL_ERROR "AddressSanitizer and ThreadSanitizer cannot share one build")
endif()

if(FUSELING_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

if(FUSELING_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

if(FUSELING_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "FUSELING_FUZZ needs clang")
    endif()
    # Coverage feedback for everything the fuzzers reach; only fuzz targets link the driver.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
