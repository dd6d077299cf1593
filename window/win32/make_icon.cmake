# Draws the SVG at each size Windows picks from and packs them into one .ico
# (the largest as PNG, as Windows Vista and later read it).
set(dir ${ICON}.d)
file(MAKE_DIRECTORY ${dir})
set(pngs)
foreach(size IN ITEMS 16 20 24 32 40 48 64)
  execute_process(COMMAND ${RSVG} -w ${size} -h ${size} -o ${dir}/${size}.png ${SVG}
    COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND pngs ${dir}/${size}.png)
endforeach()
execute_process(COMMAND ${RSVG} -w 256 -h 256 -o ${dir}/256.png ${SVG} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${ICOTOOL} -c -o ${ICON} ${pngs} -r ${dir}/256.png
  COMMAND_ERROR_IS_FATAL ANY)
