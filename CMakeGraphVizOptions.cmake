# What `cmake --graphviz` draws (docs/architecture.md): the libraries and the program, not
# the link checks, tests, benchmarks or system libraries.
set(GRAPHVIZ_GRAPH_NAME "glintdeck")
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS ".*_link_check" "^test_" "^bench_" "^benchmarks$"
    "glintdeck_test_support" "glintdeck_allocation_counter" "glintdeck_icon_generator")
