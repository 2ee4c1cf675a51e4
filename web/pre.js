// Runs inside the game's script before main: the data folder /data lives in the page's IndexedDB.
// It is read in before the game starts, and written back after every durable write (FileIo), so the
// player's progress survives a reload or a closed tab.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("toothtown-data");
  FS.syncfs(true, function (error) {
    if (error) console.warn("toothtown: the saved data could not be read: " + error);
    removeRunDependency("toothtown-data");
  });
});

(function () {
  var writing = false, again = false;
  Module.ttSaved = 0; // how many write-backs have finished: the page's tests wait on it
  Module.ttPersist = function () {
    if (writing) {
      again = true;
      return;
    }
    writing = true;
    FS.syncfs(false, function (error) {
      writing = false;
      if (error) console.warn("toothtown: the data could not be saved: " + error);
      else Module.ttSaved++;
      if (again) {
        again = false;
        Module.ttPersist();
      }
    });
  };
})();
