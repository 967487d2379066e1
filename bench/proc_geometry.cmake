# Benchmarks of engine/proc/geometry, added to bench_engine.
target_sources(bench_engine PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/bench_proc_geometry.cpp)
# The geometry tools and Image Size beside OpenCV doing the same jobs.
find_package(OpenCV REQUIRED COMPONENTS imgproc)
target_sources(bench_engine PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/bench_geometry_tools.cpp)
target_link_libraries(bench_engine PRIVATE opencv_imgproc)
