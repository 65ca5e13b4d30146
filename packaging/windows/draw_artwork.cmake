# Draws the installer's two images from the product's icon with ImageMagick (Debian's
# imagemagick), as NSIS's Modern UI wants them: uncompressed 24-bit BMP files, the pages' header
# 150x57 and the welcome and finish pages' side image 164x314.
#   cmake -DCONVERT=... -DICON_SMALL=velmo-48.png -DICON_LARGE=velmo-256.png
#         -DHEADER=header.bmp -DWIZARD=wizard.bmp -P draw_artwork.cmake
foreach(variable CONVERT ICON_SMALL ICON_LARGE HEADER WIZARD)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "draw_artwork.cmake: ${variable} is not set")
  endif()
endforeach()

function(draw)
  execute_process(COMMAND "${CONVERT}" ${ARGN} RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "draw_artwork.cmake: convert failed (${status}): ${errors}")
  endif()
endfunction()

# The header: the icon at the right of the white band the page's title is written on.
draw(-size 150x57 xc:white "${ICON_SMALL}" -gravity east -geometry +4+0 -composite
     -alpha off -type TrueColor "BMP3:${HEADER}")
# The side image: the icon on the product's dark ground, with a gold line beneath it.
draw(-size 164x314 "xc:#16140f" "(" "${ICON_LARGE}" -resize 112x112 ")" -gravity north
     -geometry +0+64 -composite -fill "#d4a84b" -draw "rectangle 42,196 121,199"
     -alpha off -type TrueColor "BMP3:${WIZARD}")
