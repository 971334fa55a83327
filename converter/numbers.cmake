# conv_numbers: locale-free atof, printf("%f") and printf("%d") for the converter.
add_library(conv_numbers STATIC ${CMAKE_CURRENT_LIST_DIR}/numbers.cpp)
target_include_directories(conv_numbers PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(conv_numbers PRIVATE ${CORVELANE_SJIS_FLAGS})
