# Writes the service worker sw.js into DIR from TEMPLATE, with the list of
# FILES it keeps and a version that is a hash of those files: any change to
# the page, the script, the module, the manifest or an icon is a new
# version, and the browser replaces its kept copy.
#   cmake -DDIR=... -DTEMPLATE=... -DFILES="a;b;..." -P WebOffline.cmake
set(listing "")
set(names "")
foreach(name ${FILES})
  file(SHA256 ${DIR}/${name} hash)
  string(APPEND listing "${name} ${hash}\n")
  if(names)
    string(APPEND names ", ")
  endif()
  string(APPEND names "'${name}'")
endforeach()
string(SHA256 version "${listing}")
string(SUBSTRING ${version} 0 16 QEB_WEB_VERSION)
set(QEB_WEB_FILES ${names})
configure_file(${TEMPLATE} ${DIR}/sw.js @ONLY)
